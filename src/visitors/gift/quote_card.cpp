/*
 * Shows a quote on a small snowy card that fades in, waits and fades out, sooner on a left click.
 * The constructor does the work in order: it measures and shortens the text, fixes the size, adds
 * the children, places the native window and starts the fade and the closing timer. Painting has
 * three levels: the card paints shadow and sky, the snow falls over them, and the face draws bank,
 * texts and label on top. Whether a compositor is active decides about shadow, mask and fading
 * throughout.
 */
#include "visitors/gift/quote_card.h"

#include "kit/falling_snow.h"
#include "kit/figure/rgb.h"
#include "kit/snow_bank.h"
#include "kit/soft_shadow.h"
#include "kit/symbols.h"
#include "platform/clock.h"
#include "platform/compositor.h"
#include "platform/coordinate_space.h"
#include "platform/desk_window.h"
#include "platform/figure_levels.h"
#include "platform/window_levels.h"
#include "visitors/layer.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace nivola::visitors {

namespace {

constexpr double side = 22; // the text column's room left, right and on top
constexpr double below = 68; // and below, over the snow bank and the label
constexpr double lineGap = 8;
constexpr double bankHeight = 34;
constexpr double cornerRadius = 22;
constexpr double labelInset = 14;
// The label's room round its icon and text, the icon's side and the gap after it.
constexpr double labelSide = 16;
constexpr double labelRoom = 9;
constexpr double labelIcon = 15;
constexpr double labelGap = 6;
constexpr double frameInterval = 1.0 / 60;
constexpr int flakes = 18;

const QColor navy = rgb(0.09, 0.17, 0.33);
const QColor labelRed = rgb(0.8, 0.13, 0.2);
const ShadowStyle labelShadow{rgb(0.8, 0.13, 0.2, 0.4), 5, 2};

QFont cardFont(double size, QFont::Weight weight)
{
    QFont result;
    result.setPixelSize(int(size));
    result.setWeight(weight);
    return result;
}

// Adds up the heights of the wrapped lines. The wrap mode is the same as in fit() and paintFace();
// if they differed, the text would break into other lines than the ones measured and overrun its
// rectangle.
double textHeight(const QString& text, const QFont& font, double lineWidth)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(lineWidth);
        height += line.height();
    }
    layout.endLayout();
    return height;
}

// Places the label in the card's bottom right corner, sized to its text. A text 100 wide and 17
// high gives 16 + 15 + 6 + 100 + 16 = 153 by 17 + 18 = 35. With the inset of 14 that takes 49 of
// the 68 kept free below the text.
QRectF labelBox(const QString& text, const QFont& font, QSizeF card)
{
    const QFontMetricsF metrics(font);
    const double w = labelSide + labelIcon + labelGap + metrics.horizontalAdvance(text) + labelSide;
    const double h = std::max(metrics.height(), labelIcon) + 2 * labelRoom;
    return {card.width() - labelInset - w, card.height() - labelInset - h, w, h};
}

} // namespace

// What lies in front of the snow: it paints the card's face and leaves the clicks to the card.
class QuoteCard::Face final : public QWidget {
public:
    explicit Face(QuoteCard& card)
        : QWidget(&card)
        , m_card(card)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        m_card.paintFace(painter);
    }

private:
    const QuoteCard& m_card;
};

namespace {

// The snow's mask, the card's outline and the face's clip all use this one shape, so their rounded
// edges agree.
QPainterPath roundedCard(QSizeF size)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), size), cornerRadius, cornerRadius);
    return path;
}

} // namespace

// The window is larger than the card by the shadow's reach on each side. Code that turns window
// coordinates into card coordinates, or back, has to account for it.
QMargins QuoteCard::margins()
{
    return panelShadow.reach();
}

// Allows a second for each 12 characters and 10 more on top: a quote of 120 characters stays for
// 20 seconds.
double QuoteCard::shownFor(const QString& text)
{
    return double(text.size()) / 12 + 10;
}

// Returns the bottom-left corner in global points, where y grows upwards, with the card centred
// over `point`. The right edge is applied last, so it wins when the screen is too narrow to keep
// the room on both sides.
QPointF QuoteCard::origin(QPointF point, QSizeF size, const QRectF& screen)
{
    double x = point.x() - size.width() / 2;
    x = std::max(x, screen.left() + edgeRoom);
    x = std::min(x, screen.right() - size.width() - edgeRoom);
    return {x, point.y() + lift};
}

QString QuoteCard::fit(const QString& text, const QFont& font, double lineWidth, double height)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double used = 0;
    int lastStart = -1;
    bool cut = false;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(lineWidth);
        if (used + line.height() > height) {
            cut = true;
            break;
        }
        used += line.height();
        lastStart = line.textStart();
    }
    layout.endLayout();
    if (!cut)
        return text;
    // Not even the first line fits, so there is no line to put the ellipsis on.
    if (lastStart < 0)
        return {};
    const QFontMetricsF metrics(font);
    // The rest of the text goes on the last line that fits, elided there.
    QString rest = text.mid(lastStart).simplified();
    // The ellipsis is added before eliding, so the line shows that text is missing even when the
    // rest turns out to fit. If the result ends in something else, the line is elided again with
    // room kept for the ellipsis.
    rest = metrics.elidedText(rest + QChar(0x2026), Qt::ElideRight, lineWidth);
    if (!rest.endsWith(QChar(0x2026)))
        rest = metrics.elidedText(rest, Qt::ElideRight, lineWidth - metrics.horizontalAdvance(QChar(0x2026)))
            + QChar(0x2026);
    return text.left(lastStart) + rest;
}

QuoteCard::QuoteCard(const Services& services, const Quote& quote, const std::optional<QString>& badge,
    const QString& thanks, QPointF point, const DeskScreen& screen)
    : m_services(services)
    , m_quote(quote)
    , m_label(badge.value_or(thanks))
    , m_badged(badge.has_value())
    , m_quoteFont(cardFont(21, QFont::Bold))
    , m_authorFont(cardFont(14, QFont::Medium))
    , m_labelFont(cardFont(14, QFont::Bold))
{
    makeDeskWindow(*this);
    setAttribute(Qt::WA_TranslucentBackground);
    const double column = cardWidth - 2 * side;
    m_authorHeight = m_quote.by ? textHeight(*m_quote.by, m_authorFont, column) : 0;
    const double authorRoom = m_quote.by ? lineGap + m_authorHeight : 0;
    // The card's height limit on this screen, kept from going negative on a very low one.
    const double tallest = std::max(0.0, screen.visible.height() - screenRoom);
    // The quote gets what the fixed parts leave: with a limit of 300 and an author 17 high, 300 -
    // 22 - 68 - 25 = 185. The author's height must therefore be known before this line.
    m_text = fit(m_quote.text, m_quoteFont, column, std::max(0.0, tallest - side - below - authorRoom));
    // Measured again on the shortened text, because the author is placed right below this height.
    m_quoteHeight = textHeight(m_text, m_quoteFont, column);
    const double height = std::min(tallest, side + m_quoteHeight + authorRoom + below);
    const QSize card(int(cardWidth), int(std::ceil(height)));
    setFixedSize(card.grownBy(margins()));

    // The snow falls behind the text column and the label, inside the card's rounded edge.
    auto* snow = new FallingSnow(flakes, services.clock, this);
    snow->setGeometry(cardRect());
    // The mask is in the snow widget's own coordinates, which start at the card's corner, so the
    // path is not moved by the margins as in outline().
    snow->setMask(QRegion(roundedCard(QSizeF(card)).toFillPolygon().toPolygon()));
    // Created after the snow, so Qt stacks it above and the flakes pass behind the text.
    auto* face = new Face(*this);
    face->setGeometry(cardRect());
    // The compositor can come or go while the card is up; both the shapes and the painted shadow
    // depend on it.
    connect(&services.compositor, &Compositor::activeChanged, this, [this] {
        applyShapes();
        update();
    });

    const QPointF at = origin(point, QSizeF(card), screen.frame);
    const QRectF logical = services.space.fromGlobal(QRectF(at, QSizeF(card)));
    // The position is worked out for the card, but move() places the window, so the margins come
    // off: a card at 300 with a left margin of 20 puts the window at 280.
    move(int(std::lround(logical.left())) - margins().left(), int(std::lround(logical.top())) - margins().top());
    // Asking for the id creates the native window, so the level and the zero opacity can be set
    // before show(). Set later, the card could flash at full opacity before fading in.
    winId();
    if (QWindow* window = windowHandle()) {
        services.levels.setLevel(*window, figureLevel::card);
        window->setOpacity(0);
    }
    show();
    if (QWindow* window = windowHandle())
        services.levels.raise(*window);
    fadeTo(1, fadeInTime);
    // The time follows the whole quote, even when fit() shortened it, and it includes the fade in.
    m_closing = services.clock.start(shownFor(m_quote.text), Clock::Repeat::once, [this] { fadeOut(); });
}

QuoteCard::~QuoteCard() = default;

QRect QuoteCard::cardRect() const
{
    return rect().marginsRemoved(margins());
}

// The card's shape in window coordinates, moved in by the margins, for painting and for the
// window's shapes.
QPainterPath QuoteCard::outline() const
{
    return roundedCard(QSizeF(cardRect().size())).translated(QPointF(cardRect().topLeft()));
}

void QuoteCard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    applyShapes();
}

// With a compositor the window stays unmasked, as a mask would cut off the shadow; without one it
// is cut to the card. In both cases the input region is the card alone, which leaves the shadow's
// margin out of it.
void QuoteCard::applyShapes()
{
    const QRegion card(outline().toFillPolygon().toPolygon());
    if (m_services.compositor.active())
        clearMask();
    else
        setMask(card);
    if (QWindow* native = windowHandle(); native && testAttribute(Qt::WA_WState_Created))
        setInputRegion(*native, card);
}

// Both the closing timer and a click lead here. The first call stops the timer, and the flag keeps
// further clicks from starting the fade again.
void QuoteCard::fadeOut()
{
    if (m_closing)
        m_closing->stop();
    if (m_fadingOut)
        return;
    m_fadingOut = true;
    fadeTo(0, fadeOutTime);
}

// Changes the opacity in a straight line from its present value, so a click during the fade in
// continues from there: from 0.4 to 0, half the time gives 0.2. Progress comes from the clock and
// not from counting ticks, so late ticks do not stretch the fade.
void QuoteCard::fadeTo(double target, double seconds)
{
    QWindow* window = windowHandle();
    if (!window)
        return;
    // The running fade ends before anything else, or its next tick would overwrite the new
    // opacity.
    m_fade.reset();
    // Without a compositor nothing blends: the card shows and hides at once.
    if (!m_services.compositor.active() || seconds <= 0) {
        window->setOpacity(target);
        if (target == 0)
            hide();
        return;
    }
    const double start = m_services.clock.now();
    const double from = window->opacity();
    m_fade = m_services.clock.start(frameInterval, Clock::Repeat::repeating, [this, start, from, target, seconds] {
        const double done = std::clamp((m_services.clock.now() - start) / seconds, 0.0, 1.0);
        if (QWindow* shown = windowHandle())
            shown->setOpacity(from + (target - from) * done);
        if (done >= 1) {
            if (target == 0)
                hide();
            m_fade->stop();
        }
    });
}

// Every button's press is accepted and so goes no further up, but only the left one closes the
// card.
void QuoteCard::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        fadeOut();
}

void QuoteCard::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath card = outline();
    // Without a compositor the margin is cut away, and a shadow would show black.
    if (m_services.compositor.active())
        paintSoftShadow(painter, card, panelShadow);
    const QRectF area = card.boundingRect();
    // Filled after the shadow, the sky covers the part of it that lies under the card.
    QLinearGradient sky(area.topLeft(), area.bottomLeft());
    sky.setColorAt(0, rgb(0.86, 0.93, 1.0));
    sky.setColorAt(1, rgb(0.55, 0.74, 0.98));
    painter.fillPath(card, sky);
}

// Coordinates start at the card's corner here, since the face widget covers exactly cardRect().
// The clip keeps the snow bank inside the rounded corners.
void QuoteCard::paintFace(QPainter& painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF size(cardRect().size());
    const QRectF card(QPointF(0, 0), size);
    const QPainterPath edge = roundedCard(size);
    painter.setClipPath(edge);

    const QPainterPath bank = SnowBank::path({0, card.height() - bankHeight, card.width(), bankHeight});
    painter.fillPath(bank, Qt::white);
    painter.strokePath(bank, QPen(rgb(0.8, 0.86, 0.95, 0.7), 1.5));

    // The text column, as plain text.
    const double column = cardWidth - 2 * side;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    painter.setPen(navy);
    painter.setFont(m_quoteFont);
    painter.drawText(QRectF(side, side, column, m_quoteHeight), m_text, option);
    if (m_quote.by) {
        QColor faded = navy;
        faded.setAlphaF(0.65F);
        painter.setPen(faded);
        painter.setFont(m_authorFont);
        // Uses the same sum as the constructor's height, so the author ends where the room kept
        // below begins.
        const double top = side + m_quoteHeight + lineGap;
        painter.drawText(QRectF(side, top, column, m_authorHeight), *m_quote.by, option);
    }

    const QRectF label = labelBox(m_label, m_labelFont, size);
    QPainterPath capsule;
    capsule.addRoundedRect(label, label.height() / 2, label.height() / 2);
    paintSoftShadow(painter, capsule, labelShadow);
    painter.setPen(QPen(rgb(1, 1, 1, 0.55), 1));
    painter.setBrush(labelRed);
    painter.drawPath(capsule);
    // The icon is centred on the label's height. The text then starts 16 + 15 + 6 = 37 from the
    // left edge and ends 16 before the right one, which leaves it the width labelBox() measured.
    const QRectF icon(label.left() + labelSide, label.center().y() - labelIcon / 2, labelIcon, labelIcon);
    if (m_badged)
        drawEnvelope(painter, icon, Qt::white);
    else
        drawSnowflake(painter, icon, Qt::white);
    painter.setPen(Qt::white);
    painter.setFont(m_labelFont);
    painter.drawText(
        label.adjusted(labelSide + labelIcon + labelGap, 0, -labelSide, 0), Qt::AlignLeft | Qt::AlignVCenter, m_label);

    painter.setClipping(false);
    painter.setPen(QPen(rgb(1, 1, 1, 0.8), 1.5));
    painter.setBrush(Qt::NoBrush);
    // The rim is drawn last, over everything else. Moving it in by 0.75, half the pen's width,
    // keeps the whole stroke inside the card, and the smaller radius keeps its corners parallel to
    // the edge.
    painter.drawRoundedRect(card.adjusted(0.75, 0.75, -0.75, -0.75), cornerRadius - 0.75, cornerRadius - 0.75);
}

} // namespace nivola::visitors
