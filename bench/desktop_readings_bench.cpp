// What the weather tick pays to read the desktop, and how soon a window's move reaches the
// window list. Needs the desktop session:
//   env $(cat build/dev/desktop-session/env) build/dev/bench/desktop_readings_bench
#include "layer.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/dock_watch.h"
#include "platform/input_state.h"
#include "platform/window_list.h"
#include "platform/x11/connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

using namespace nivola::bench;

Desktop* desktop = nullptr;

// One full tick's readings: the windows, the docks, the pointer and the left button's release.
void tickRead(benchmark::State& state)
{
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(desktop->windows().windows().size());
        benchmark::DoNotOptimize(desktop->docks().docks().size());
        benchmark::DoNotOptimize(desktop->input().pointer());
        benchmark::DoNotOptimize(desktop->input().secondsSinceLeftRelease());
    }
}
BENCHMARK(tickRead);

// The window list alone: memory, no round trip.
void windowsRead(benchmark::State& state)
{
    for (auto _ : state) // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        benchmark::DoNotOptimize(desktop->windows().windows().data());
}
BENCHMARK(windowsRead);

// The pointer alone: one round trip to the X server.
void pointerRead(benchmark::State& state)
{
    for (auto _ : state) // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        benchmark::DoNotOptimize(desktop->input().pointer());
}
BENCHMARK(pointerRead);

// From asking the window manager to move a terminal to the window list showing it: the window
// manager's turn, its events, and the list's batch of requests.
void moveSeen(benchmark::State& state)
{
    const auto& windows = desktop->windows().windows();
    const auto terminal = std::find_if(
        windows.begin(), windows.end(), [](const ListedWindow& w) { return w.className == QStringLiteral("XTerm"); });
    if (terminal == windows.end()) {
        state.SkipWithError("no terminal in the session");
        return;
    }
    const uint32_t id = terminal->id;
    const QPoint home = terminal->frame.topLeft();
    xcb_connection_t* c = x11::connection();
    auto moveTo = [&](int x) {
        // The window manager places the frame where a client asks its window to go.
        const uint32_t position[] = {uint32_t(x), uint32_t(home.y())};
        xcb_configure_window(c, id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, position);
        xcb_flush(c);
    };
    int step = 0;
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        const int x = home.x() + (++step % 2) * 40;
        moveTo(x);
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            const auto& now = desktop->windows().windows();
            const auto it = std::find_if(now.begin(), now.end(), [&](const ListedWindow& w) { return w.id == id; });
            if (it != now.end() && it->frame.x() == x)
                break;
            if (waited.elapsed() > 2000) {
                state.SkipWithError("the move was not seen");
                break;
            }
        }
    }
    moveTo(home.x());
}
BENCHMARK(moveSeen)->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    if (!x11::connection()) {
        std::fprintf(stderr, "needs an X display: run it in the desktop session\n");
        return 1;
    }
    const auto opened = Desktop::open(Clock::system());
    desktop = opened.get();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
