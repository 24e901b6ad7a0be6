/*
 * Paints the decorations behind a page's body, chosen by comparing the page's step with the first,
 * welcome and done steps. The constructor sets the sleigh bobbing where there is one and motion is
 * allowed; the animation writes m_bob and asks for a repaint. paintEvent() then works out each
 * place from the widget's current size, so nothing has to be laid out again on resize.
 */
#include "onboarding/page_company.h"

#include "onboarding/layer.h"
#include "onboarding/onboarding_pictures.h"

#include <QEasingCurve>
#include <QPainter>
#include <QVariantAnimation>
#include <utility>

namespace nivola::onboarding {

namespace {

const QColor threadColour = QColor::fromRgbF(0.62f, 0.12f, 0.16f);

} // namespace

PageCompany::PageCompany(int step, int welcome, int done, bool reduceMotion, Pictures pictures, QWidget* parent)
    : QWidget(parent)
    , m_step(step)
    , m_welcome(welcome)
    , m_done(done)
    , m_pictures(std::move(pictures))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Without an animation m_float stays null, which is how moving() tells, and m_bob keeps its
    // starting value.
    if (reduceMotion || !showsSleigh())
        return;
    // bobSeconds is the time for one way, so up and back take 2 * 2.2 = 4.4 seconds.
    m_float = bobbingSleigh(*this, 2 * bobSeconds, m_bob);
    runWhileSeen(*this, {m_float});
}

bool PageCompany::showsSleigh() const
{
    return m_step == 0 || m_step == m_done;
}

bool PageCompany::showsTree() const
{
    return m_step == m_welcome || m_step == m_done;
}

bool PageCompany::moving() const
{
    return m_float != nullptr;
}

bool PageCompany::running() const
{
    // False while the animation is paused out of sight, although moving() stays true.
    return m_float && m_float->state() == QAbstractAnimation::Running;
}

std::optional<double> PageCompany::sleighOffset() const
{
    // A missing picture counts as no sleigh, so paintEvent() has nothing to turn or draw.
    if (!showsSleigh() || m_pictures.sleigh.isNull())
        return std::nullopt;
    return m_bob;
}

QRectF PageCompany::sleighFrame() const
{
    if (!showsSleigh())
        return {};
    const QSizeF size = widthFitted(m_pictures.sleigh, sleighWidth);
    // In a widget 1032 wide, a picture of 340 by 200 becomes 170 by 100 with its left edge at 1032
    // - 54 - 170 = 808.
    return {width() - sleighTrailing - size.width(), sleighTop, size.width(), size.height()};
}

QRectF PageCompany::treeFrame() const
{
    if (!showsTree())
        return {};
    const QSizeF size = widthFitted(m_pictures.tree, treeWidth);
    // Measured from the right and bottom edges: in 1032 by 620 a square tree stands at 1032 - 230
    // - 110 = 692 and 620 - 6 - 110 = 504.
    return {width() - treeTrailing - size.width(), height() - treeBottom - size.height(), size.width(), size.height()};
}

void PageCompany::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    if (m_step == m_welcome)
        paintWelcome(painter);
    if (showsTree() && !m_pictures.tree.isNull())
        painter.drawImage(treeFrame(), m_pictures.tree);
    // The frame is moved before it is turned, so the sleigh bobs straight up and down and not
    // along its tilt.
    if (const auto bob = sleighOffset())
        drawTurned(painter, sleighFrame().translated(0, *bob), sleighTilt, m_pictures.sleigh);
}

void PageCompany::paintWelcome(QPainter& painter)
{
    const auto decoration
        = [this](Decoration kind) { return m_pictures.decoration ? m_pictures.decoration(kind) : std::nullopt; };
    // Two gifts, the second overlapping the first, at the bottom left.
    if (const auto gift = decoration(Decoration::gift)) {
        const QSizeF big = heightFitted(*gift, 44);
        const QSizeF small = heightFitted(*gift, 30);
        const double bottom = height() - 8;
        painter.drawImage(QRectF(QPointF(258, bottom - big.height()), big), *gift);
        // With a square gift the large one spans 258 to 302 and the small one starts at 286, 16
        // points inside it. Both stand on the same bottom line.
        painter.drawImage(QRectF(QPointF(258 + big.width() - 16, bottom - small.height()), small), *gift);
    }
    // Two baubles hanging on threads from the window's top edge, at the top right.
    const auto red = decoration(Decoration::redBauble);
    const auto gold = decoration(Decoration::goldBauble);
    // A missing bauble still takes up a square of its height, so the place of the other can be
    // worked out.
    const QSizeF redSize = red ? heightFitted(*red, 64) : QSizeF(64, 64);
    const QSizeF goldSize = gold ? heightFitted(*gold, 46) : QSizeF(46, 46);
    const double right = width() - 70;
    const double top = -10;
    // Placed from the right: at width 1032 with square pictures, gold starts at 962 - 46 = 916 and
    // red at 916 - 14 - 64 = 838.
    const double goldLeft = right - goldSize.width();
    const double redLeft = goldLeft - 14 - redSize.width();
    const auto hang
        = [&painter, top](const std::optional<QImage>& picture, QSizeF size, double left, double thread, double below) {
              if (!picture)
                  return;
              // The thread is centred on the bauble and drawn first, so the picture covers its
              // lower end. Red's thread runs from -10 to 16 while its picture starts at 0.
              painter.fillRect(QRectF(left + size.width() / 2 - 0.65, top, 1.3, thread), threadColour);
              painter.drawImage(QRectF(QPointF(left, top + below), size), *picture);
          };
    painter.save();
    painter.translate(0, 0);
    hang(red, redSize, redLeft, 26, 10);
    hang(gold, goldSize, goldLeft, 25, 9);
    painter.restore();
}

} // namespace nivola::onboarding
