/*
 * Plays a short timed scene in which a snowman walks in, a speech bubble pops out, and after a
 * while the bubble shrinks and he leaves. start() books the later steps on the clock, setTalking()
 * switches the bubble through m_pop, and the pop reports back to popped(), which repaints.
 * paintEvent() then draws one cached picture of the resting bubble under the pop's transform and
 * opacity. The claimed area, the repaints and the picture take their place from bubble(), so they
 * agree.
 */
#include "trees/tree_limit_panel.h"

#include "core/language_choice.h"
#include "platform/clock.h"
#include "platform/figure_window_control.h"
#include "snowman/snowman_walker.h"
#include "snowman/speech_bubble.h"
#include "texts/strings.h"
#include "trees/layer.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

namespace nivola::trees {

namespace {

const QColor titleTop{232, 51, 64}; // (0.91, 0.2, 0.25)
const QColor titleBottom{194, 26, 43}; // (0.76, 0.1, 0.17)
constexpr int lineSize = 14;
constexpr double lineMargin = 14;

QFont lineFont()
{
    QFont font;
    font.setPointSize(lineSize);
    font.setWeight(QFont::Bold);
    return font;
}

QRectF lineBox()
{
    // The text gets 240 - 2 * 14 = 212 points of width. The height of 1000 is only room to wrap
    // in; lineHeight() measures what is really used, and picture() draws in the same box so that
    // the lines break alike.
    return {0, 0, TreeLimitPanel::bubbleWidth - 2 * lineMargin, 1000};
}

} // namespace

// It never takes the pointer: nothing the user does can hurry it.
TreeLimitPanel::TreeLimitPanel(const FigureWindow::Services& figures, const QRect& screen)
    : WalkerPanel(figures, screen, panelSize)
    , m_clock(figures.clock)
    , m_pop(figures.clock, [this] { popped(); })
{
}

TreeLimitPanel::~TreeLimitPanel() = default;

QString TreeLimitPanel::title() const
{
    return strings(currentLanguage()).tree.limitTitle;
}

QString TreeLimitPanel::line() const
{
    return strings(currentLanguage()).tree.limitLine;
}

double TreeLimitPanel::lineHeight() const
{
    return QFontMetricsF(lineFont()).boundingRect(lineBox(), Qt::TextWordWrap, line()).height();
}

QRectF TreeLimitPanel::bubble() const
{
    const double height = speechBubble::headerHeight + lineHeight() + 2 * lineMargin;
    return speechBubble::bodyIn(QSizeF(size()), QSizeF(bubbleWidth, height));
}

void TreeLimitPanel::start()
{
    walkIn(standAt);
    // The three delays count from this call, so the bubble is out from 0.8 to 5.3 s, and the
    // snowman has 1.3 s to walk off before the panel hides.
    m_clock.after(talkAt, this, [this] {
        setTalking(true);
        walker().hop();
    });
    m_clock.after(leaveAt, this, [this] {
        setTalking(false);
        walker().leave();
    });
    m_clock.after(endAt, this, [this] {
        hide();
        Q_EMIT finished();
    });
}

void TreeLimitPanel::setTalking(bool talking)
{
    // Drawn while it pops out and until it has shrunk away.
    if (talking)
        setOwnDrawn(speechBubble::solid(bubble()));
    m_pop.setShown(talking);
}

void TreeLimitPanel::popped()
{
    update(speechBubble::covered(bubble()).toAlignedRect());
    if (!m_pop.onScreen())
        setOwnDrawn({});
}

const QImage& TreeLimitPanel::picture()
{
    const QString words = title() + u'\n' + line();
    const qreal scale = devicePixelRatioF();
    // A change of language or of the screen's pixel ratio makes the cached picture stale.
    if (!m_picture.isNull() && words == m_pictureWords && m_picture.devicePixelRatio() == scale)
        return m_picture;
    const QRectF area = speechBubble::covered(bubble());
    QImage image((area.size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(-area.topLeft());
    const QRectF body = bubble();
    speechBubble::paint(painter, body);
    QPainterPath rounded;
    rounded.addRoundedRect(body, speechBubble::radius, speechBubble::radius);
    // The header is a plain rectangle, so the clip gives it the bubble's rounded top corners.
    painter.setClipPath(rounded);
    painter.translate(body.topLeft());
    speechBubble::Header header(title(), titleTop, titleBottom);
    header.resize(int(bubbleWidth), int(speechBubble::headerHeight));
    header.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.setFont(lineFont());
    painter.setPen(speechBubble::ink);
    painter.drawText(lineBox().translated(lineMargin, speechBubble::headerHeight + lineMargin),
        Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, line());
    painter.end();
    m_picture = std::move(image);
    m_pictureWords = words;
    return m_picture;
}

void TreeLimitPanel::paintEvent(QPaintEvent* event)
{
    const QRectF area = speechBubble::covered(bubble());
    if (!m_pop.onScreen() || !event->rect().intersects(area.toAlignedRect()))
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(m_pop.transform(bubble().bottomRight()));
    painter.setOpacity(m_pop.opacity());
    painter.drawImage(area.topLeft(), picture());
}

} // namespace nivola::trees
