#pragma once

#include "wallpapers/paper.h"
#include "wallpapers/resolution.h"
#include "windows/layer.h"

#include <QAbstractButton>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

namespace nivola::platform {
class Clock;
class ClockFade;
} // namespace nivola::platform

namespace nivola::wallpapers {
struct DayPart;
} // namespace nivola::wallpapers

namespace nivola::kit {
class CapsuleButton;
class Chips;
class PictureTile;
} // namespace nivola::kit

namespace nivola::windows {

class WallpapersTab;

// The small capsule over a wallpaper's tile that opens one of its choosers: a symbol, a name and
// a chevron in white, on the program's blue while it is marked, else on a dark veil.
class TileCapsule final : public QAbstractButton {
    Q_OBJECT
public:
    using Symbol = void (*)(QPainter& painter, const QRectF& box, const QColor& colour);

    static constexpr int capsuleHeight = 24;
    static constexpr int padding = 9; // on each side
    static constexpr int gap = 5; // between its parts
    static constexpr int textSize = 11; // points
    static constexpr int chevronSize = 9;
    static constexpr double veilOpacity = 0.45;

    TileCapsule(Symbol symbol, const QString& text, QWidget* parent = nullptr);

    void setMarked(bool marked);
    bool marked() const { return m_marked; }
    QColor fill() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    Symbol m_symbol;
    bool m_marked = false;
};

// The ring over a tile while the store fetches the files of the choice made on it: a veil, a
// faint track and an arc from the top, clockwise, as far as the share that has come (never less
// than a sliver).
class DownloadRing final : public QWidget {
    Q_OBJECT
public:
    static constexpr double veilOpacity = 0.35;
    static constexpr double diameter = 34;
    static constexpr double lineWidth = 4;
    static constexpr double trackOpacity = 0.3;
    static constexpr double leastArc = 0.03;
    static constexpr double easeSeconds = 0.25;

    explicit DownloadRing(Clock& clock, QWidget* parent = nullptr);
    ~DownloadRing() override;

    // Moves the arc to `fraction` (0 to 1), easing out on the clock.
    void setFraction(double fraction);
    double fraction() const { return m_fraction; }
    // The part of the circle the arc covers as drawn now, on its way to `fraction`.
    double shown() const { return m_shown; }
    // The part of the circle the arc covers once it has arrived.
    double arc() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_fraction = 0;
    double m_shown = 0;
    double m_easedFrom = 0;
    std::unique_ptr<platform::ClockFade> m_ease; // 0 to 1 along the way, eased when drawn
};

// A chooser that floats above the control that opened it and closes on a click elsewhere. Where
// nothing composites it is cut to its rounded shape.
class ChooserPopup : public QFrame {
    Q_OBJECT
public:
    static constexpr int padding = 16;
    static constexpr double radius = 12;

    explicit ChooserPopup(QWidget* anchor);

    // Shows it above `m_anchor`, its arrow side down, kept on the anchor's screen.
    void showAbove();

Q_SIGNALS:
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void cutCorners();

    QPointer<QWidget> m_anchor;
};

// A wallpaper's day-and-night chooser: follow the time of day, or keep one part of the day all
// day, picked from the day-long picture's eight images. It is drawn again from the tab's state
// after each pick.
class DayTimes final : public ChooserPopup {
    Q_OBJECT
public:
    static constexpr int width = 534;
    static constexpr int columns = 4;
    static constexpr int columnWidth = 118;
    static constexpr int spacing = 10;

    DayTimes(WallpapersTab& tab, Paper paper, QWidget* anchor);

    const Paper& paper() const { return m_paper; }
    // Whether the choice now (the tab's mark, else the stored one) follows the time of day.
    bool followsDay() const;
    // Marks, header line and button from the tab's state.
    void refresh();

    kit::CapsuleButton* button() const { return m_button; }
    QLabel* line() const { return m_line; }
    // The eight parts' tiles, from dawn to night, and the time each begins under it.
    const std::vector<kit::PictureTile*>& tiles() const { return m_tiles; }
    const std::vector<QLabel*>& times() const { return m_times; }
    // When `part` begins, in the interface language's short form ("6:00 AM", "06:00").
    static QString startTime(const DayPart& part);

private:
    QWidget* header();
    QWidget* grid();

    WallpapersTab& m_tab;
    Paper m_paper;
    QWidget* m_check = nullptr;
    QLabel* m_line = nullptr;
    QWidget* m_buttonHolder = nullptr;
    kit::CapsuleButton* m_button = nullptr;
    std::vector<kit::PictureTile*> m_tiles;
    std::vector<QLabel*> m_times;
};

// A wallpaper's resolution button, at the bottom-left corner of its tile: it shows the choice,
// and opens a chooser of auto, normal and ultrawide. A new choice is stored, the screens that
// show this wallpaper get the version that now fits them, and the tab is told.
class ResolutionButton final : public QWidget {
    Q_OBJECT
public:
    static constexpr int popupWidth = 280;

    ResolutionButton(WallpapersTab& tab, Paper paper, QWidget* parent = nullptr);

    Resolution resolution() const;
    // Stores `choice` and puts the fitting version on the screens showing this wallpaper.
    void choose(Resolution choice);
    // Shows the stored choice.
    void refresh();
    void open();

    TileCapsule* capsule() const { return m_capsule; }
    // The open chooser's chips; none while it is closed.
    Chips* chips() const;

    QSize sizeHint() const override;

private:
    WallpapersTab& m_tab;
    Paper m_paper;
    TileCapsule* m_capsule = nullptr;
    QPointer<ChooserPopup> m_popup;
    QPointer<Chips> m_chips;
};

} // namespace nivola::windows
