/*
 * Shows a quote in a small rounded window over a point on the desk and takes it away again. The
 * constructor does the setting up in one pass: it measures the quote, shortens it if it must,
 * fixes the window's size from that, then masks, places and shows the window and starts its fade
 * in. A one-shot clock timer or a left click leads to fadeOut, which ends the wait and fades back
 * to nothing through fadeTo. Painting relies on the same column width, fonts and wrapping as the
 * measuring, so the two must change together.
 */
#include "visitors/quote_card.h"

#include "kit/falling_snow.h"
#include "kit/figure/rgb.h"
#include "kit/snow_bank.h"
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
constexpr double frameInterval = 1.0 / 60;

const QColor navy = rgb(0.09, 0.17, 0.33);

QFont cardFont(double size, QFont::Weight weight)
{
    QFont result;
    result.setPixelSize(int(size));
    result.setWeight(weight);
    return result;
}

// Lays the text out line by line and sums the line heights. The wrap mode also breaks inside a
// word too long for the line, as fit and the painting do; another mode here would give heights
// that don't match what is drawn.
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

// The box hangs from the card's bottom-right corner and grows left and up with its text. Text 100
// wide and 17 high makes a box of 132 by 35, which on a card of 340 by 200 starts at (194, 151).
QRectF labelBox(const QString& text, const QFont& font, QSizeF card)
{
    const QFontMetricsF metrics(font);
    const double w = metrics.horizontalAdvance(text) + 32;
    const double h = metrics.height() + 18;
    return {card.width() - labelInset - w, card.height() - labelInset - h, w, h};
}

} // namespace

double QuoteCard::shownFor(const QString& text)
{
    // Ten seconds plus one for every twelve UTF-16 units: a text of 120 stays 20 seconds.
    return double(text.size()) / 12 + 10;
}

QPointF QuoteCard::origin(QPointF point, QSizeF size, const QRectF& screen)
{
    // Centred on the point, then pushed inside the sides. With a 340 wide card on a screen from 0
    // to 1920, a point at x 100 gives -70, moved to 12, and one at 1900 gives 1730, moved to 1568.
    // The right side is applied last, so it wins where both can't be kept.
    double x = point.x() - size.width() / 2;
    x = std::max(x, screen.left() + edgeRoom);
    x = std::min(x, screen.right() - size.width() - edgeRoom);
    return {x, point.y() + lift};
}

// Adds lines until the next would pass the height, remembering where the last fitting line starts.
// Text that fits whole comes back unchanged, and if not even one line fits the result is empty.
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
    if (lastStart < 0)
        return {};
    const QFontMetricsF metrics(font);
    // The rest of the text goes on the last line that fits, elided there.
    QString rest = text.mid(lastStart).simplified();
    // The ellipsis is added before eliding so that the text shows it was cut even when the rest
    // would fit the line by itself. If the elided text ends otherwise, the next step makes room
    // for the ellipsis and adds it.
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
    , m_quoteFont(cardFont(21, QFont::Bold))
    , m_authorFont(cardFont(14, QFont::Medium))
    , m_labelFont(cardFont(14, QFont::Bold))
{
    makeDeskWindow(*this);
    setAttribute(Qt::WA_TranslucentBackground);
    const double column = cardWidth - 2 * side;
    // The author's height is set aside first, so a tall text loses lines of the quote and not the
    // author. With 800 points visible, tallest is 776, which leaves 686 for the quote and author
    // together.
    const double authorHeight = m_quote.by ? lineGap + textHeight(*m_quote.by, m_authorFont, column) : 0;
    const double tallest = std::max(0.0, screen.visible.height() - screenRoom);
    m_text = fit(m_quote.text, m_quoteFont, column, std::max(0.0, tallest - side - below - authorHeight));
    const double height = std::min(tallest, side + textHeight(m_text, m_quoteFont, column) + authorHeight + below);
    setFixedSize(int(cardWidth), int(std::ceil(height)));

    // The snow and the mask take their shape from rect(), so the size has to be fixed before this
    // point.
    auto* snow = new FallingSnow(18, services.clock, this);
    snow->setGeometry(rect());
    snow->lower();
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    setMask(QRegion(outline.toFillPolygon().toPolygon()));

    // The origin is a bottom-left corner with y up, while move wants a top-left one in Qt's
    // coordinates; the conversion in between turns one into the other.
    const QPointF at = origin(point, QSizeF(size()), screen.frame);
    const QRectF logical = services.space.fromGlobal(QRectF(at, QSizeF(size())));
    move(int(std::lround(logical.left())), int(std::lround(logical.top())));
    // Asking for the id creates the native window, so windowHandle has something to return before
    // show. Level and zero opacity are then in place at the first appearance, and the card doesn't
    // flash up opaque.
    winId();
    if (QWindow* window = windowHandle()) {
        services.levels.setLevel(*window, figureLevel::card);
        window->setOpacity(0);
    }
    show();
    if (QWindow* window = windowHandle())
        services.levels.raise(*window);
    fadeTo(1, fadeInTime);
    // The wait counts from construction, fade in included, and is measured on the full quote even
    // when a shortened one is shown.
    m_closing = services.clock.start(shownFor(m_quote.text), Clock::Repeat::once, [this] { fadeOut(); });
}

// Defined here because the header only forward-declares ClockTimer, and unique_ptr needs the full
// type to delete it.
QuoteCard::~QuoteCard() = default;

void QuoteCard::fadeOut()
{
    if (m_closing)
        m_closing->stop();
    if (m_fadingOut)
        return;
    // Set once and not cleared again, so a second click can't restart a fade that is already
    // running.
    m_fadingOut = true;
    fadeTo(0, fadeOutTime);
}

void QuoteCard::fadeTo(double target, double seconds)
{
    QWindow* window = windowHandle();
    if (!window)
        return;
    // Drops a fade still under way, so that two timers don't set the opacity against each other.
    m_fade.reset();
    // Without a compositor nothing blends: the card shows and hides at once.
    if (!m_services.compositor.active() || seconds <= 0) {
        window->setOpacity(target);
        if (target == 0)
            hide();
        return;
    }
    // Progress comes from the clock, not from counting ticks, so a late tick catches up. The fade
    // starts at the present opacity: a click when the card has reached 0.4 fades from 0.4 without
    // a jump.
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
    const QRectF card(rect());
    QPainterPath outline;
    outline.addRoundedRect(card, cornerRadius, cornerRadius);
    painter.setClipPath(outline);
    QLinearGradient sky(card.topLeft(), card.bottomLeft());
    sky.setColorAt(0, rgb(0.86, 0.93, 1.0));
    sky.setColorAt(1, rgb(0.55, 0.74, 0.98));
    painter.fillPath(outline, sky);

    // The text column, as plain text.
    const double column = cardWidth - 2 * side;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    painter.setPen(navy);
    painter.setFont(m_quoteFont);
    // Measured again as in the constructor, so the author lands in the room that was set aside for
    // it.
    const double quoteHeight = textHeight(m_text, m_quoteFont, column);
    painter.drawText(QRectF(side, side, column, quoteHeight), m_text, option);
    if (m_quote.by) {
        QColor faded = navy;
        faded.setAlphaF(0.65F);
        painter.setPen(faded);
        painter.setFont(m_authorFont);
        const double top = side + quoteHeight + lineGap;
        painter.drawText(QRectF(side, top, column, textHeight(*m_quote.by, m_authorFont, column)), *m_quote.by, option);
    }

    const QPainterPath bank = SnowBank::path({0, card.height() - bankHeight, card.width(), bankHeight});
    painter.fillPath(bank, Qt::white);
    QColor bankEdge = rgb(0.8, 0.86, 0.95);
    bankEdge.setAlphaF(0.7F);
    painter.strokePath(bank, QPen(bankEdge, 1.5));

    const QRectF label = labelBox(m_label, m_labelFont, card.size());
    const QColor red = rgb(0.8, 0.13, 0.2);
    QColor shadow = red;
    shadow.setAlphaF(0.4F);
    const double round = label.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadow);
    painter.drawRoundedRect(label.translated(0, 2), round, round);
    painter.setBrush(red);
    QColor rim = Qt::white;
    rim.setAlphaF(0.55F);
    painter.setPen(QPen(rim, 1));
    painter.drawRoundedRect(label, round, round);
    painter.setPen(Qt::white);
    painter.setFont(m_labelFont);
    painter.drawText(label, Qt::AlignCenter, m_label);

    // The border goes on last and unclipped. Its path is inset by 0.75, half the pen's width, so
    // the whole stroke stays within the window.
    painter.setClipping(false);
    QColor border = Qt::white;
    border.setAlphaF(0.8F);
    painter.setPen(QPen(border, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(card.adjusted(0.75, 0.75, -0.75, -0.75), cornerRadius - 0.75, cornerRadius - 0.75);
}

} // namespace nivola::visitors
