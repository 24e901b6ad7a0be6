#pragma once

#include "windows/ground_life.h"
#include "windows/layer.h"
#include "windows/sleigh_team.h"

#include <QImage>
#include <QPointF>
#include <QRegion>
#include <QSizeF>
#include <QWidget>
#include <memory>
#include <optional>

namespace nivola::kit {
class WindowVisibility;
} // namespace nivola::kit

namespace nivola::platform {
class AccessibilityOptions;
class Clock;
class ClockTimer;
} // namespace nivola::platform

namespace nivola::windows {

// The small decorated tree on the left of the strip: it never moves.
class LittleTree {
public:
    static constexpr double width = 96;
    static constexpr double height = 128;

    static QImage picture(double scale);
};

// The winter scene along the bottom of the settings tab: the snow bank, the little tree, Santa's
// sleigh and the snowmen's fight. It takes no clicks; the scene runs at most thirty frames a second while its
// window can be seen, on the time since the strip was made, so after a pause it jumps ahead.
// With reduced motion it shows one still frame.
class GroundStrip final : public QWidget {
    Q_OBJECT
public:
    static constexpr double frameInterval = 1.0 / 30;
    static constexpr int bankHeight = 64;
    static constexpr int lifeBottom = 36; // the snowmen's ground above the strip's bottom
    static constexpr int treeBottom = 44;
    static constexpr double treeShift = 378; // the tree's middle, left of the strip's middle
    // Tall enough for the tree, which reaches highest.
    static constexpr int stripHeight = treeBottom + int(LittleTree::height);

    // The clock and the options outlive the strip.
    GroundStrip(Clock& clock, const AccessibilityOptions& accessibility, SleighTeam team, QWidget* parent = nullptr);
    ~GroundStrip() override;

    QSize sizeHint() const override;

    // The snow bank in front of the figures across a strip `width` points wide at `scale`. Strips
    // are as wide as their window, so the last one drawn is kept for the process; GUI thread.
    static QImage bank(double width, double scale);

    // Whether the scene moves now.
    bool running() const;
    // The scene's time drawn last.
    double shownTime() const { return m_shownTime; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow(bool visible);
    // A frame: repaints where the figures were and are now.
    void step();
    double sceneTime() const;
    static QImage bankPicture(double width, double scale);
    QPointF sceneBottomLeft() const;

    Clock& m_clock;
    const AccessibilityOptions& m_accessibility;
    double m_opened;
    bool m_still = false;
    double m_shownTime = 0;
    std::size_t m_shownLook = 0;
    // The time of the frame asked for last: a paint for anything else over the strip draws that
    // frame again, never a later one outside the area asked for.
    std::optional<double> m_frameTime;
    GroundLife m_life;
    QImage m_tree;
    QImage m_bank;
    QRegion m_drawnArea; // what the figures cover on screen
    WindowVisibility* m_visibility;
    std::unique_ptr<ClockTimer> m_timer;
};

} // namespace nivola::windows
