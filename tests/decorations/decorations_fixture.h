#pragma once

#include "core/core_fixtures.h"
#include "decorations/decoration_panel.h"
#include "decorations/decoration_view.h"
#include "decorations/decorations.h"
#include "platform/null_desktop.h"
#include "support/given_desktop.h"
#include "support/layer.h"
#include "support/manual_clock.h"
#include "support/manual_compositor.h"
#include "support/seeded_random.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nivola::test {

// The decorations on one 1920 × 1080 screen ("main", a 60 point dock band at the bottom), with
// the test's clock, pointer, windows and defaults.
class DecorationsTest : public ::testing::Test {
protected:
    static constexpr double screenHeight = 1080;

    void SetUp() override { launch(); }

    // Makes the controller anew on the same defaults, as after a relaunch.
    Decorations& launch()
    {
        decorations.reset();
        decorations = std::make_unique<Decorations>(Decorations::Services{
            .defaults = defaults,
            .clock = clock,
            .frames = frames,
            .events = events,
            .input = pointer,
            .screen = screen,
            .pointerMotion = {},
            .windows = windows,
            .random = random,
            .screens = [this] { return screens; },
            .coordinates =
                [] {
                    return CoordinateSpace({{QRect(0, 0, 1920, 1080), 1.0, QRect(0, 0, 1920, 1080)}});
                },
            .figures = {levels, compositor, clock},
        });
        return *decorations;
    }

    // The pointer at a global point (y up).
    void pointAt(QPointF at)
    {
        pointer.reading = PointerReading{QPoint(int(at.x()), int(screenHeight - at.y())), false};
    }
    // A window of another application over the rectangle (global points, y up).
    ListedWindow& windowOver(const QRectF& frame)
    {
        ListedWindow window;
        window.id = std::uint32_t(windows.list.size() + 1);
        window.frame = QRect(
            int(frame.x()), int(screenHeight - frame.y() - frame.height()), int(frame.width()), int(frame.height()));
        windows.list.push_back(window);
        return windows.list.back();
    }
    // Stores these records as the saved decorations.
    void store(const std::vector<SavedDecoration>& list) { DecorationStore(defaults, Decorations::limit).write(list); }
    std::vector<SavedDecoration> stored() { return DecorationStore(defaults, Decorations::limit).read(); }
    static SavedDecoration record(const QString& kind, double x, double y)
    {
        SavedDecoration saved;
        saved.kind = kind;
        saved.x = x;
        saved.y = y;
        return saved;
    }
    const Decorations::Placed& placed(std::size_t index) const { return *decorations->placed().at(index); }
    QStringList eventNames() const { return events.names(); }

    QTemporaryDir folder;
    Defaults defaults{folder.filePath("defaults.json")};
    ManualClock clock;
    RecordedEvents events{defaults, clock};
    GivenPointer pointer;
    GivenScreen screen;
    DeskClock frames{clock, pointer};
    GivenWindows windows;
    SeededRandom random{11};
    DecorationScreens screens{{{{0, 0, 1920, 1080}, {0, 60, 1920, 990}}, QString("main"), 1}};
    NullWindowLevels levels;
    ManualCompositor compositor;
    std::unique_ptr<Decorations> decorations;
};

} // namespace nivola::test
