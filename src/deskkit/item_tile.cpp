/*
 * Lays out, animates and paints one tile. Enter and leave events give the spring a new target and
 * wake the ticker; each tick steps the spring and asks for a repaint, and painting reads the
 * spring for both the picture's size and the fill. The size hints come from the look alone, so the
 * title lines a look makes room for must be settled before its tiles are built.
 */
#include "deskkit/item_tile.h"

#include "deskkit/card_style.h"
#include "deskkit/layer.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace nivola::deskkit {

namespace {

constexpr double cornerRadius = 12;
constexpr double borderWidth = 1.5;
constexpr double titleSize = 10.5;
constexpr double fillOn = 0.20;
constexpr double fillHovered = 0.12;
constexpr double fillIdle = 0.05;
constexpr double titleOff = 0.80;
const QColor borderOn = QColor::fromRgbF(0.4F, 0.7F, 1.0F);

QFont titleFont()
{
    return cardFont(titleSize, QFont::Medium);
}

} // namespace

ItemTile::ItemTile(const QImage& icon, const QString& title, bool on, const Look& look, Clock& clock, QWidget* parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_on(on)
    , m_look(look)
    , m_hover(hoverResponse, hoverDamping)
    , m_ticker(clock, [this](double seconds) {
        // The result tells whether the spring is still moving. m_hover is declared before
        // m_ticker, so it exists before this callback does and outlives it.
        m_hover.step(seconds);
        update();
        return !m_hover.settled();
    })
{
    setText(title);
    setToolTip(title);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

FittedText ItemTile::fitTitle(const QString& title, const Look& look, double width)
{
    return fitText(title, titleFont(), width - 2 * look.paddingX, {.lines = look.titleRows, .floor = look.titleFloor});
}

int ItemTile::titleRows(const QStringList& titles, const Look& look, double width)
{
    qsizetype rows = 1;
    for (const QString& title : titles) {
        // The largest count wins, so one title that needs two lines makes room for two in every
        // tile of the set; an empty list gives 1.
        const FitRule oneLineFirst{.lines = 2, .floor = look.titleFloor, .wrapFirst = false};
        rows = std::max(rows, fitText(title, titleFont(), width - 2 * look.paddingX, oneLineFirst).lines.size());
    }
    return int(rows);
}

QSize ItemTile::sizeHint() const
{
    const FitRule rows{.lines = m_look.titleRows};
    // The title's own text plays no part, so tiles of one look are equally high. The default look
    // takes 2 * 5 + 44 + 2 = 56 points plus the title's room.
    const double height = 2 * m_look.paddingY + m_look.iconSide + m_look.spacing + fittedHeight(titleFont(), rows);
    return {int(std::ceil(m_look.iconSide + 2 * m_look.paddingX)), int(std::ceil(height))};
}

QSize ItemTile::minimumSizeHint() const
{
    // A layout may squeeze the tile narrower than its picture, but not lower than its hint.
    return {10, sizeHint().height()};
}

void ItemTile::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    update();
}

double ItemTile::iconScale() const
{
    // With hoverScale 1.1 a spring value of 0.5 gives 1.05. The value is not clamped here, so a
    // spring that overshoots carries the picture past hoverScale for a moment.
    return 1 + (m_look.hoverScale - 1) * m_hover.value();
}

void ItemTile::setHovered(bool hovered)
{
    m_hovered = hovered;
    m_hover.setTarget(hovered ? 1 : 0);
    m_ticker.wake();
}

void ItemTile::enterEvent(QEnterEvent* event)
{
    setHovered(true);
    QAbstractButton::enterEvent(event);
}

void ItemTile::leaveEvent(QEvent* event)
{
    setHovered(false);
    QAbstractButton::leaveEvent(event);
}

void ItemTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QColor ink = cardInk();
    // The fill brightens with the picture's growth.
    const double hover = std::clamp(m_hover.value(), 0.0, 1.0);
    QColor fill = ink;
    // Off, the share runs from 0.05 to 0.12, so 0.085 halfway; on, it stays at 0.20 whatever the
    // pointer does.
    fill.setAlphaF(float(m_on ? fillOn : fillIdle + (fillHovered - fillIdle) * hover));
    // A stroke is centred on its path: half its width inwards keeps the whole border inside the
    // widget.
    const QRectF tile = QRectF(rect()).adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    painter.setPen(m_on ? QPen(borderOn, borderWidth) : QPen(Qt::NoPen));
    painter.setBrush(fill);
    painter.drawRoundedRect(tile, cornerRadius, cornerRadius);

    const double side = m_look.iconSide * iconScale();
    // The centre uses the unscaled side, so the picture grows evenly about it: from 44 to 48.4
    // points it spreads 2.2 into the room on each side.
    const QPointF iconCentre(width() / 2.0, m_look.paddingY + m_look.iconSide / 2);
    painter.drawImage(QRectF(iconCentre.x() - side / 2, iconCentre.y() - side / 2, side, side), m_icon);

    QColor titleInk = ink;
    titleInk.setAlphaF(float(m_on ? 1 : titleOff));
    painter.setPen(titleInk);
    // One line of a smaller size stands in the middle of the room for the first line.
    const FittedText title = fitTitle(text(), m_look, width());
    const double firstLine = QFontMetricsF(titleFont()).lineSpacing();
    // With a first line of 14 points and a title 10 high, the title moves down by 2.
    const double top = m_look.paddingY + m_look.iconSide + m_look.spacing
        + (title.lines.size() == 1 ? (firstLine - title.height()) / 2 : 0);
    drawFittedText(painter, QRectF(m_look.paddingX, top, width() - 2 * m_look.paddingX, title.height()), title);
}

} // namespace nivola::deskkit
