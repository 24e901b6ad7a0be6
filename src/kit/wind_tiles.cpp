/*
 * Shows a row of wind tiles to pick from, with an optional caption and a tooltip over the hovered
 * tile. A tile only reports pointer and click signals; WindTiles holds the picked and the hovered
 * wind, and refresh() passes both back to the tiles, the caption and the tooltip. Thus a change of
 * either wind has to go through setWind() or setHoveredWind() to show everywhere. Each tile
 * animates its own growth under the pointer with a spring and a ticker.
 */
#include "kit/wind_tiles.h"

#include "core/click_label.h"
#include "core/titles.h"
#include "kit/kit_colours.h"
#include "kit/layer.h"
#include "kit/text_label.h"
#include "kit/wind_glyph.h"
#include "platform/desk_window.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace nivola::kit {

using namespace Qt::StringLiterals;

namespace {

constexpr double hoverScale = 1.04;
constexpr double scaleResponse = 0.25;
constexpr double scaleDamping = 0.8;
constexpr double glyphWidthSide = 48; // tiles smaller than this draw thinner streaks
constexpr double strongStreakWidth = 2.4;
constexpr double plainStreakWidth = 2.0;
constexpr int picturePadding = 6;
constexpr double backingOpacity = 0.55;
constexpr double backingShadowOpacity = 0.35;
constexpr int backingShadowOffset = 3;
constexpr int rowCaptionGap = 8;
constexpr int captionSize = 12; // points
constexpr int tooltipSize = 11; // points
constexpr int tooltipHeight = 22;
constexpr int tooltipPadding = 8;
constexpr double tooltipOpacity = 0.75;

QPainterPath roundedTile(const QRectF& rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace

WindTile::WindTile(Wind wind, double side, bool onPicture, Clock& clock, QWidget* parent)
    : QAbstractButton(parent)
    , m_wind(wind)
    , m_side(side)
    , m_onPicture(onPicture)
    , m_scale(scaleResponse, scaleDamping, 1.0)
    , m_ticker(clock, [this](double seconds) {
        m_scale.step(seconds);
        update();
        return !m_scale.settled();
    })
{
    setAccessibleName(u"wind "_s + rawValue(wind));
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
}

double WindTile::cornerRadius(double side)
{
    return side < WindTiles::compactBelow ? 8.0 : 12.0;
}

// For a side of 64 that is 64 * 0.04 / 2 = 1.28, rounded up to 2, so the widget is 68 wide with
// the face 2 in from each edge. Without this room the grown face would be cut off at the widget's
// border.
int WindTile::room(double side)
{
    // Scaled about its centre, the face reaches past its side by this much all round.
    return int(std::ceil(side * (hoverScale - 1) / 2));
}

QRectF WindTile::face() const
{
    const double around = room(m_side);
    return QRectF(around, around, m_side, m_side);
}

QSize WindTile::sizeHint() const
{
    const double outer = m_side + 2 * room(m_side);
    return QSizeF(outer, outer).toSize();
}

void WindTile::setPicked(bool picked)
{
    m_picked = picked;
    update();
}

// refresh() calls this on every tile at each change, so a tile whose state stays the same returns
// early and its ticker isn't woken for nothing.
void WindTile::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    m_scale.setTarget(hovered ? hoverScale : 1.0);
    m_ticker.wake();
    update();
}

// The tile doesn't mark itself hovered; the signal lets WindTiles decide, which keeps one hovered
// wind for the whole row.
void WindTile::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    Q_EMIT pointerEntered();
}

void WindTile::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    Q_EMIT pointerLeft();
}

// Tested against the face at its resting size, so the clickable area doesn't change while the tile
// grows, and neither the room around the face nor its cut corners take clicks.
bool WindTile::hitButton(const QPoint& position) const
{
    return roundedTile(face(), cornerRadius(m_side)).contains(QPointF(position) + QPointF(0.5, 0.5));
}

void WindTile::paintEvent(QPaintEvent*)
{
    const QColor primary = palette().color(QPalette::WindowText);
    const QColor ink = m_onPicture ? QColor(Qt::white) : primary;
    const QRectF area = face();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Moves the face's centre to the origin, scales, and moves it back, so the tile grows evenly
    // on all sides. The clip is set after this and grows along with it.
    painter.translate(area.center());
    painter.scale(m_scale.value(), m_scale.value());
    painter.translate(-area.center());
    const QPainterPath shape = roundedTile(area, cornerRadius(m_side));
    painter.setClipPath(shape);

    QColor fill;
    if (m_picked)
        fill = Qt::white;
    else if (m_onPicture)
        fill = withOpacity(Qt::white, m_hovered ? 0.24 : 0.12);
    else
        fill = withOpacity(primary, m_hovered ? 0.1 : 0.05);
    painter.fillPath(shape, fill);

    // Tiles under 48 thin their streaks in proportion: a side of 36 gives 0.75 * 2.4 = 1.8 for a
    // strong wind. Larger tiles keep the full width.
    const double glyphWidth
        = std::min(1.0, m_side / glyphWidthSide) * (strongWind(m_wind) ? strongStreakWidth : plainStreakWidth);
    QColor glyphColour;
    if (m_picked)
        glyphColour = Qt::black;
    else
        glyphColour = withOpacity(ink, m_hovered ? 1.0 : (m_onPicture ? 0.85 : 0.35));
    painter.setPen(QPen(glyphColour, glyphWidth, Qt::SolidLine, Qt::RoundCap));
    for (const QLineF& streak : windGlyph(m_wind, area))
        painter.drawLine(streak);

    // A picked tile has no border, and its fill and streaks ignore hovering too, so there only the
    // growth shows the pointer.
    const double borderOpacity = m_picked ? 0.0 : (m_hovered ? 0.4 : (m_onPicture ? 0.2 : 0.12));
    if (borderOpacity > 0.0) {
        // 1 point wide, inside the tile's edge.
        painter.setPen(QPen(withOpacity(ink, borderOpacity), 1.0));
        painter.setBrush(Qt::NoBrush);
        // The path runs half a point inside the edge so that the 1 point pen stays within the
        // clip; the radius shrinks by the same half to keep the corners parallel to the tile's.
        const double radius = cornerRadius(m_side) - 0.5;
        painter.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    }
}

// The wind's name over the hovered tile; a window of its own so it can stand above the picker,
// and one that the pointer passes through.
class WindTiles::Tooltip final : public QWidget {
public:
    explicit Tooltip(QWidget* owner)
        : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_ShowWithoutActivating);
        QFont tipFont = font();
        tipFont.setPixelSize(tooltipSize);
        tipFont.setWeight(QFont::DemiBold);
        setFont(tipFont);
    }

    // Can be called again while the tooltip is up: it then moves, resizes and repaints for the new
    // tile.
    void showAbove(const QString& text, const WindTile& tile)
    {
        m_text = text;
        const QSize size(fontMetrics().horizontalAdvance(text) + 2 * tooltipPadding, tooltipHeight);
        const QRectF face = tile.face();
        // Taken from the resting face, so the tooltip doesn't shift while the tile grows. The
        // position must be global because the tooltip is a window of its own.
        const QPoint topCentre = tile.mapToGlobal(QPointF(face.center().x(), face.top())).toPoint();
        setGeometry(QRect(QPoint(topCentre.x() - size.width() / 2, topCentre.y() - int(tooltipLift)), size));
        // Without a compositor the capsule's see-through corners would show black.
        if (compositingNow())
            clearMask();
        else
            setMask(QRegion(roundedTile(QRectF(rect()), tooltipHeight / 2.0).toFillPolygon().toPolygon()));
        show();
        update();
    }

    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Source mode replaces the pixels, which clears the window to transparent; filling with
        // transparent in the usual mode would change nothing. The usual mode is needed again for
        // the smooth edge of the capsule.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.fillPath(roundedTile(QRectF(rect()), tooltipHeight / 2.0), QColor::fromRgbF(0, 0, 0, tooltipOpacity));
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
};

WindTiles::WindTiles(Wind wind, double side, bool caption, bool onPicture, Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_wind(wind)
    , m_side(side)
    , m_onPicture(onPicture)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(rowCaptionGap);
    m_row = new QWidget(this);
    auto* row = new QHBoxLayout(m_row);
    // The tiles' room takes from the padding and the spacing, so the faces stand where they would
    // without it.
    const int room = WindTile::room(side);
    // With a room of 2 the padding is 6 - 2 = 4, and the face still starts 6 from the backing's
    // edge. Likewise a gap of 10 becomes 10 - 4 = 6 between widgets. Tiles with more room than
    // there is to take stop at 0 instead of going negative.
    const int padding = onPicture ? std::max(0, picturePadding - room) : 0;
    row->setContentsMargins(padding, padding, padding, padding);
    row->setSpacing(std::max(0, int(spacing(side)) - 2 * room));
    for (Wind each : allCases<Wind>()) {
        auto* tile = new WindTile(each, side, onPicture, clock, m_row);
        // Indexed by the wind's enum value, so the values of Wind must run from 0 without gaps and
        // fit the array.
        m_tiles[std::size_t(each)] = tile;
        row->addWidget(tile);
        connect(tile, &WindTile::pointerEntered, this, [this, each] { setHoveredWind(each); });
        connect(tile, &WindTile::pointerLeft, this, [this, each] {
            // Moving straight to the next tile may bring its enter before this leave.
            if (m_hovered == each)
                setHoveredWind(std::nullopt);
        });
        connect(tile, &QAbstractButton::clicked, this, [this, each] {
            // The label is set first, so whatever the pick sets off can already read it; the tiles
            // then show the new wind before windPicked goes out.
            lastClickLabel() = u"wind "_s + rawValue(each);
            setWind(each);
            Q_EMIT windPicked(each);
        });
    }
    column->addWidget(m_row, 0, Qt::AlignLeft);
    if (caption) {
        m_caption = new TextLabel({}, this);
        m_caption->setTextFormat(Qt::PlainText);
        QFont captionFont = m_caption->font();
        captionFont.setPixelSize(captionSize);
        captionFont.setWeight(QFont::Medium);
        m_caption->setFont(captionFont);
        QPalette colours = m_caption->palette();
        // Fades the text colour the caption inherited instead of setting a fixed one.
        colours.setColor(QPalette::WindowText, withOpacity(colours.color(QPalette::WindowText), secondaryOpacity));
        m_caption->setPalette(colours);
        column->addWidget(m_caption, 0, Qt::AlignLeft);
    }
    // Comes last because refresh() goes through the whole tile array and fills the caption, which
    // must exist by then.
    refresh();
}

WindTiles::~WindTiles() = default;

double WindTiles::spacing(double side)
{
    return side < compactBelow ? 5.0 : 10.0;
}

// Doesn't emit windPicked, which is left to clicks, so the owner can set the wind from outside
// without getting it reported back.
void WindTiles::setWind(Wind wind)
{
    m_wind = wind;
    refresh();
}

void WindTiles::setHoveredWind(std::optional<Wind> wind)
{
    m_hovered = wind;
    refresh();
}

// Empty both without a caption label and when the label has no text.
QString WindTiles::captionText() const
{
    return m_caption ? m_caption->text() : QString();
}

// Null unless the tooltip is on screen; one that was made and hidden again counts as none.
QWidget* WindTiles::tooltip() const
{
    return m_tooltip && m_tooltip->isVisible() ? m_tooltip : nullptr;
}

// Brings everything shown in line with m_wind and m_hovered, and can be repeated freely. With
// nothing hovered the comparison below is false for every tile, so they all go back to their
// normal size.
void WindTiles::refresh()
{
    for (WindTile* tile : m_tiles) {
        tile->setPicked(tile->wind() == m_wind);
        tile->setHovered(tile->wind() == m_hovered);
    }
    // The caption names the hovered wind while there is one and falls back to the picked one when
    // the pointer leaves.
    if (m_caption)
        m_caption->setText(title(m_hovered.value_or(m_wind)));
    if (m_hovered) {
        // Made at the first hover and then reused; as a child of this widget it is deleted with
        // it.
        if (!m_tooltip)
            m_tooltip = new Tooltip(this);
        m_tooltip->showAbove(title(*m_hovered), *tile(*m_hovered));
    } else if (m_tooltip) {
        m_tooltip->hide();
    }
}

void WindTiles::paintEvent(QPaintEvent*)
{
    if (!m_onPicture)
        return;
    // Painted by the parent, hence beneath the row and its tiles, and sized to the row alone so
    // that the caption stays outside it.
    const QRectF backing(m_row->geometry());
    // Grows with the tiles: a side of 64 gives 16 + 6 = 22.
    const double radius = 0.25 * m_side + picturePadding;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The shadow goes first, 3 points lower, so the backing covers all but its bottom rim. The
    // backing is itself see-through, so the shadow also darkens it a little where they overlap.
    painter.fillPath(roundedTile(backing.translated(0, backingShadowOffset), radius),
        QColor::fromRgbF(0, 0, 0, float(backingShadowOpacity / 2)));
    painter.fillPath(roundedTile(backing, radius), QColor::fromRgbF(0, 0, 0, float(backingOpacity)));
}

} // namespace nivola::kit
