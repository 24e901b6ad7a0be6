#pragma once

#include "deskkit/layer.h"
#include "kit/animation_ticker.h"
#include "kit/fitted_text.h"
#include "kit/spring.h"

#include <QAbstractButton>
#include <QImage>

namespace nivola::platform {
class Clock;
} // namespace nivola::platform

namespace nivola::deskkit {

// One pickable item on a dress-up card: its picture over its title on a rounded tile, lit while
// the look wears it and brighter under the pointer; the picture grows a little under it, on a
// spring. A title too wide for its tile takes the second line where the tile has room for one,
// and shrinks.
class ItemTile final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr double hoverResponse = 0.18; // s
    static constexpr double hoverDamping = 0.85;

    struct Look {
        double iconSide = 44; // points
        double hoverScale = 1.1;
        int spacing = 2; // between picture and title
        int paddingX = 3;
        int paddingY = 5;
        double titleFloor = 0.7; // the smallest share of its size a title shrinks to
        int titleRows = 1; // lines of title the tile makes room for: 1 or 2
    };

    // `title` as a tile `width` points wide in `look` shows it.
    static FittedText fitTitle(const QString& title, const Look& look, double width);
    // The lines of title that tiles `width` points wide in `look` make room for, to show each
    // of `titles` whole: a second only where a title does not fit on one line even shrunk.
    static int titleRows(const QStringList& titles, const Look& look, double width);

    // `clock` outlives the tile.
    ItemTile(
        const QImage& icon, const QString& title, bool on, const Look& look, Clock& clock, QWidget* parent = nullptr);

    bool isOn() const { return m_on; }
    void setOn(bool on);
    const Look& look() const { return m_look; }
    bool hovered() const { return m_hovered; }
    // The picture's size now, 1 at rest.
    double iconScale() const;
    bool moving() const { return m_ticker.running(); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setHovered(bool hovered);

    QImage m_icon;
    bool m_on;
    Look m_look;
    bool m_hovered = false;
    Spring m_hover; // 0 at rest, 1 under the pointer
    AnimationTicker m_ticker;
};

} // namespace nivola::deskkit
