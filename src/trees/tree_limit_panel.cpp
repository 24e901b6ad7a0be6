#include "trees/tree_limit_panel.h"

#include "core/language_choice.h"
#include "platform/clock.h"
#include "platform/desk_window.h"
#include "platform/figure_levels.h"
#include "platform/figure_window_control.h"
#include "snowman/snowman_walker.h"
#include "snowman/speech_bubble.h"
#include "texts/strings.h"

#include <QPainter>
#include <QPainterPath>

namespace nivola {

namespace {

const QColor titleTop{232, 51, 64}; // (0.91, 0.2, 0.25)
const QColor titleBottom{194, 26, 43}; // (0.76, 0.1, 0.17)
constexpr int lineSize = 14;
constexpr double lineMargin = 14;
constexpr int walkerStrip = 90; // where the snowman walks, shown without a compositor

QFont lineFont()
{
    QFont font;
    font.setPointSize(lineSize);
    font.setWeight(QFont::Bold);
    return font;
}

QRectF lineBox()
{
    return {0, 0, TreeLimitPanel::bubbleWidth - 2 * lineMargin, 1000};
}

} // namespace

TreeLimitPanel::TreeLimitPanel(const FigureWindow::Services& figures, const QRect& screen)
    : m_clock(figures.clock)
    , m_walker(new SnowmanWalker(figures.clock, this))
{
    makeDeskWindow(*this);
    setGeometry(
        QRect(QPoint(screen.right() + 1 - panelSize.width(), screen.bottom() + 1 - panelSize.height()), panelSize));
    m_walker->setGeometry(rect());
    winId();
    m_control
        = std::make_unique<FigureWindowControl>(*windowHandle(), figures.levels, figures.compositor, figures.clock);
    m_control->setLevel(figureLevel::card);
    m_control->setInputRegion({}); // nothing the user does can hurry it
    m_control->setDrawnRegion(QRect(width() - walkerStrip, 0, walkerStrip, height()));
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
    show();
    m_control->raise();
    m_walker->setGoal(standAt);
    m_clock.after(talkAt, this, [this] {
        setTalking(true);
        m_walker->hop();
    });
    m_clock.after(leaveAt, this, [this] {
        setTalking(false);
        m_walker->leave();
    });
    m_clock.after(endAt, this, [this] {
        hide();
        Q_EMIT finished();
    });
}

void TreeLimitPanel::setTalking(bool talking)
{
    m_talking = talking;
    QRegion drawn(width() - walkerStrip, 0, walkerStrip, height());
    if (talking)
        drawn += speechBubble::covered(bubble()).toAlignedRect();
    m_control->setDrawnRegion(drawn);
    update();
}

void TreeLimitPanel::paintEvent(QPaintEvent* /*event*/)
{
    if (!m_talking)
        return;
    QPainter painter(this);
    const QRectF body = bubble();
    speechBubble::paint(painter, body);
    painter.save();
    QPainterPath rounded;
    rounded.addRoundedRect(body, speechBubble::radius, speechBubble::radius);
    painter.setClipPath(rounded);
    painter.translate(body.topLeft());
    speechBubble::Header header(title(), titleTop, titleBottom);
    header.resize(int(bubbleWidth), int(speechBubble::headerHeight));
    header.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.setFont(lineFont());
    painter.setPen(speechBubble::ink);
    painter.drawText(lineBox().translated(lineMargin, speechBubble::headerHeight + lineMargin),
        Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, line());
    painter.restore();
}

} // namespace nivola
