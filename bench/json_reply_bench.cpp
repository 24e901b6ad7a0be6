// The cost of reading a server reply with many members, and one nested far too deep, as the GUI
// thread pays it. Goal: a reply of 50,000 members reads in well under 100 ms in the optimised
// build, growing no faster than n log n; a reply of 100,000 levels is refused as fast as it is
// scanned.

#include "layer.h"
#include "platform/bounded_json.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

namespace nivola::bench {
namespace {

QByteArray manyMembers(int count)
{
    QByteArray body = "{";
    for (int i = 0; i < count; ++i)
        body += "\"k" + QByteArray::number(i) + "\":" + QByteArray::number(i) + ',';
    return body + "\"ok\":true}";
}

void manyMembersReply(benchmark::State& state)
{
    const QByteArray reply = manyMembers(int(state.range(0)));
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        const nlohmann::json parsed = parseJson<nlohmann::json>(reply);
        benchmark::DoNotOptimize(parsed.at("ok").get<bool>());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(manyMembersReply)->Arg(5'000)->Arg(50'000)->Unit(benchmark::kMillisecond)->Complexity();

void deepReply(benchmark::State& state)
{
    const QByteArray reply = QByteArray(100'000, '[') + QByteArray(100'000, ']');
    for (auto _ : state) // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        benchmark::DoNotOptimize(parseJsonOrDiscarded<nlohmann::json>(reply).is_discarded());
}
BENCHMARK(deepReply)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace nivola::bench

BENCHMARK_MAIN();
