// Snow on the primary screen of the running X session for a while, as the weather shows it:
// one SnowScreen in front of the windows, its field handed the session's windows as surfaces
// five times a second (as the weather tick does while the user is idle). Prints the frames
// drawn. bench/desktop-cpu runs it and measures what it costs.
//
//   desktop_snow [SECONDS]      (default 20)

#include "platform/clock.h"
#include "platform/coordinate_space.h"
#include "platform/desktop.h"
#include "platform/software_renderer.h"
#include "platform/window_list.h"
#include "weather/screen_spot.h"
#include "weather/snow_screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <cstdio>

namespace {

using namespace nivola;

constexpr double kHandOver = 0.2;
constexpr double kDefaultSeconds = 20;

// The session's shown windows as surfaces of the screen at `frame` (global coordinates).
std::vector<SnowSurface> surfaces(const WindowList& windows, const QRectF& frame, double seenAt)
{
    const CoordinateSpace space = CoordinateSpace::current();
    std::vector<SnowSurface> result;
    for (const ListedWindow& window : windows.windows()) {
        if (!shownOnScreen(window) || window.layer != windowLevel::normal)
            continue;
        const QRectF global = space.toGlobal(space.fromNative(QRectF(window.frame)));
        SnowSurface surface;
        surface.id = window.id;
        surface.frame = global.translated(-frame.x(), -frame.y());
        surface.seenAt = seenAt;
        result.push_back(surface);
    }
    return result;
}

} // namespace

int main(int argc, char* argv[])
{
    limitSoftwareRendererThreads();
    QGuiApplication app(argc, argv);
    const double seconds = argc > 1 ? QByteArray(argv[1]).toDouble() : kDefaultSeconds;

    Clock& clock = Clock::system();
    const std::unique_ptr<Desktop> desktop = Desktop::open(clock);
    const ScreenSpot spot = screenSpots({QGuiApplication::primaryScreen()}, CoordinateSpace::current()).front();
    auto screen = SnowScreen::make(spot, ScreenWeather::snow, nullptr, false, false, {desktop->levels(), clock});
    if (!screen) {
        std::fprintf(stderr, "desktop_snow: no snow renderer\n");
        return 1;
    }
    const auto tick = clock.start(kHandOver, Clock::Repeat::repeating, [&] {
        const std::vector<SnowSurface> handed = surfaces(desktop->windows(), spot.frame, clock.now());
        screen->loop().locked(
            [&](SnowLoop::Shared&, Falling& fall) { fall.setLedges(handed, false, float(kHandOver)); });
    });
    QTimer::singleShot(int(seconds * 1000), &app, &QCoreApplication::quit);
    QGuiApplication::exec();

    const std::uint64_t frames = screen->loop().framesDrawn();
    screen.reset();
    std::printf(
        "frames %llu\nframes per second %.1f\n", static_cast<unsigned long long>(frames), double(frames) / seconds);
    return 0;
}
