// What one save of the settings costs the GUI thread when the file also holds a value far past
// the store's bounds (50 MB), against a file of ordinary settings only. Goal: in the optimised
// build the large file's save costs little more than writing its bytes to the disk (about 40 ms
// of processor time, 120 ms in all on a loaded development machine), never the seconds it took to
// serialise the value again and read the whole file back before and after every save.

#include "layer.h"
#include "platform/defaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace nivola::bench {
namespace {

constexpr qsizetype largeValue = qsizetype(50) << 20;

// One save of one changed setting, in a file that holds `bytes` more of a value too long to read.
void saveBeside(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("defaults.json"));
    QByteArray content = R"({"weather": "snow", "wind": "none")";
    if (state.range(0) > 0)
        content += R"(, "large": ")" + QByteArray(state.range(0), 'x') + '"';
    content += "}\n";
    QSaveFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
    file.commit();

    Defaults store(path);
    qint64 turn = 0;
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        store.setInteger("turn", ++turn);
        benchmark::DoNotOptimize(store.sync());
    }
}
BENCHMARK(saveBeside)->Arg(0)->Arg(largeValue)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace nivola::bench

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
