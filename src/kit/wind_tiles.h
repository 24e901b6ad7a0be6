#pragma once

#include "core/wind.h"
#include "kit/animation_ticker.h"
#include "kit/layer.h"
#include "kit/spring.h"

#include <QAbstractButton>
#include <QWidget>
#include <array>
#include <optional>

class QLabel;

namespace nivola::platform {
class Clock;
} // namespace nivola::platform

namespace nivola::kit {

// One square tile of the wind picker, showing the wind's glyph. The widget keeps a little room
// around the tile's square, its face, for the face to grow into while hovered.
class WindTile final : public QAbstractButton {
    Q_OBJECT
public:
    WindTile(Wind wind, double side, bool onPicture, Clock& clock, QWidget* parent = nullptr);

    Wind wind() const { return m_wind; }
    void setPicked(bool picked);
    void setHovered(bool hovered);
    bool hovered() const { return m_hovered; }
    double scale() const { return m_scale.value(); }
    // The tile's square, in the widget's coordinates.
    QRectF face() const;
    // The room kept around the face of a tile of `side`, on every side.
    static int room(double side);

    QSize sizeHint() const override;
    // Corner radius of a tile of `side`: compact below 40 points.
    static double cornerRadius(double side);

Q_SIGNALS:
    void pointerEntered();
    void pointerLeft();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    const Wind m_wind;
    const double m_side;
    const bool m_onPicture;
    bool m_picked = false;
    bool m_hovered = false;
    Spring m_scale;
    AnimationTicker m_ticker;
};

// The wind picker: six tiles in a row, one per wind in case order, with the hovered wind's
// name in a tooltip above its tile and, when asked, the name under the row. Tapping a tile
// names it for the click tracking ("wind " and the wind's case name) and picks it, also when it
// was picked already.
class WindTiles final : public QWidget {
    Q_OBJECT
public:
    static constexpr double compactBelow = 40; // tiles narrower than this use the compact look
    static constexpr double tooltipLift = 28; // points the tooltip is moved up from the tile's top

    // `onPicture`: the picker sits on a picture and takes light colours on a dark backing.
    WindTiles(Wind wind, double side, bool caption, bool onPicture, Clock& clock, QWidget* parent = nullptr);
    ~WindTiles() override;

    Wind wind() const { return m_wind; }
    void setWind(Wind wind);
    std::optional<Wind> hovered() const { return m_hovered; }
    WindTile* tile(Wind wind) const { return m_tiles[std::size_t(wind)]; }
    // The text of the caption under the row; empty without one.
    QString captionText() const;
    // The tooltip window, while one is shown.
    QWidget* tooltip() const;

    static double spacing(double side);

Q_SIGNALS:
    // A tile was tapped.
    void windPicked(Wind wind);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setHoveredWind(std::optional<Wind> wind);
    void refresh();

    Wind m_wind;
    const double m_side;
    const bool m_onPicture;
    std::optional<Wind> m_hovered;
    std::array<WindTile*, 6> m_tiles{};
    QWidget* m_row = nullptr;
    QLabel* m_caption = nullptr;
    class Tooltip;
    Tooltip* m_tooltip = nullptr;
};

} // namespace nivola::kit
