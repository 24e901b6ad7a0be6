/*
 * Paints a still imitation of a panel in fixed sizes, with only the clock's text and the fonts
 * varying. programItem() is the anchor: it measures the clock and works leftwards from the strip's
 * right end. paintEvent() then places the network and battery to the left of that item, the glass
 * and clock to its right, and the arrow and name below it. Spacing therefore has to change in both
 * methods together.
 */
#include "onboarding/menu_bar_sketch.h"

#include "core/language_choice.h"
#include "kit/symbols.h"
#include "news/rounded_font.h"
#include "onboarding/language_card.h"
#include "onboarding/layer.h"
#include "texts/language.h"
#include "texts/strings.h"

#include <QPainter>
#include <QPainterPath>

namespace nivola::onboarding {

using namespace Qt::StringLiterals;

namespace {

const QColor itemColour = QColor::fromRgbF(1, 1, 1, 0.8f);

void drawWifi(QPainter& painter, const QRectF& box)
{
    painter.save();
    painter.setPen(QPen(itemColour, 1.4, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    const QPointF base(box.center().x(), box.bottom() - 1);
    // Three arcs round one base point, 10.8, 7.2 and 3.6 in radius for a 12-point box. Qt counts
    // angles in sixteenths of a degree, anticlockwise from three o'clock, so each runs from 45 to
    // 135 degrees and opens upwards.
    for (double r : {box.height() * 0.9, box.height() * 0.6, box.height() * 0.3})
        painter.drawArc(QRectF(base.x() - r, base.y() - r, 2 * r, 2 * r), 45 * 16, 90 * 16);
    painter.restore();
}

void drawGlass(QPainter& painter, const QRectF& box)
{
    painter.save();
    painter.setPen(QPen(itemColour, 1.4, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    const double r = box.width() * 0.32;
    const QPointF centre = box.topLeft() + QPointF(r + 1, r + 1);
    painter.drawEllipse(centre, r, r);
    // 0.7 of the radius along both axes is close to the rim at 45 degrees, so the handle starts on
    // the circle and not inside it.
    painter.drawLine(centre + QPointF(r * 0.7, r * 0.7), box.bottomRight() - QPointF(1, 1));
    painter.restore();
}

void drawUpArrow(QPainter& painter, const QRectF& box)
{
    painter.save();
    painter.setPen(QPen(onboardingBlue(), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(QPointF(box.center().x(), box.bottom()), QPointF(box.center().x(), box.top()));
    // In the 13-point box used here each head stroke goes 5.5 across and 5.5 down, an even 45
    // degrees.
    painter.drawLine(QPointF(box.center().x(), box.top()), QPointF(box.left() + 1, box.center().y() - 1));
    painter.drawLine(QPointF(box.center().x(), box.top()), QPointF(box.right() - 1, box.center().y() - 1));
    painter.restore();
}

} // namespace

MenuBarSketch::MenuBarSketch(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(stripWidth, stripHeight + hang);
}

QRectF MenuBarSketch::programItem() const
{
    // Laid out from the trailing edge: the clock, the glass, then the program's item.
    const QFont clockFont = roundedFont(itemSize, QFont::Medium);
    const double clock = QFontMetricsF(clockFont).horizontalAdvance(strings(currentLanguage()).onboarding.clock);
    // A clock text 40 wide gives 420 - 18 - 40 - 16 - 12 - 16 = 318, so the item spans 288 to 318.
    // A longer text in another language pushes the item, and all that is placed by it, to the
    // left.
    const double right = stripWidth - sidePadding - clock - itemGap - itemSize - itemGap;
    return {right - selected.width(), (stripHeight - selected.height()) / 2, selected.width(), selected.height()};
}

void MenuBarSketch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const QRectF frame = strip();
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.12f), 1));
    painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.08f));
    // Half a point in on each side keeps the 1-point outline within the strip, and a path radius
    // of 9.5 gives an outer corner of 10.
    painter.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 9.5, 9.5);

    const QRectF item = programItem();
    const double mid = stripHeight / 2.0;
    const auto box = [mid](double left) { return QRectF(left, mid - itemSize / 2, itemSize, itemSize); };
    const double batteryLeft = item.left() - itemGap - itemSize;
    drawWifi(painter, box(batteryLeft - itemGap - itemSize));
    drawBattery(painter, box(batteryLeft), itemColour);

    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(item, 6, 6);
    drawSnowflake(painter, QRectF(item.center().x() - 7, item.center().y() - 7, 14, 14), Qt::black);

    // Retraces programItem() in the other direction: from 318 the glass starts at 334 and a
    // 40-wide clock at 362, ending at 402, just the side padding short of the strip's end.
    const double glassLeft = item.right() + itemGap;
    drawGlass(painter, box(glassLeft));
    // Must match the font measured in programItem(), or the clock would miss its right margin.
    const QFont clockFont = roundedFont(itemSize, QFont::Medium);
    painter.setFont(clockFont);
    painter.setPen(itemColour);
    // The text is left-aligned, so only the rectangle's left edge places it; the generous width
    // merely leaves room.
    painter.drawText(QRectF(glassLeft + itemSize + itemGap, 0, stripWidth, stripHeight),
        Qt::AlignLeft | Qt::AlignVCenter, strings(currentLanguage()).onboarding.clock);

    // The arrow and the name, hanging below the item.
    const QFont nameFont = roundedFont(11, QFont::DemiBold);
    const double nameHeight = QFontMetricsF(nameFont).height();
    // The stack is built upwards from its bottom: the item ends at 29, so the name ends at 75,
    // within the widget's height of 90. The arrow sits 4 points above the name, so a taller font
    // lifts the arrow and leaves the bottom where it is.
    const double stackBottom = item.bottom() + arrowDrop;
    const QRectF name(item.center().x() - 40, stackBottom - nameHeight, 80, nameHeight);
    const QRectF arrow(item.center().x() - 6.5, name.top() - 4 - 13, 13, 13);
    drawUpArrow(painter, arrow);
    painter.setFont(nameFont);
    painter.setPen(onboardingBlue());
    painter.drawText(name, Qt::AlignCenter, u"Nivola"_s);
}

} // namespace nivola::onboarding
