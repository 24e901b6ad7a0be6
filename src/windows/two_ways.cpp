/*
 * Paints a two-option switch and slides its capsule with a spring. The parent widget draws the
 * track and the capsule, and the two labels are child buttons that lie over them. A tap runs
 * through `tapped` to `setSecond`, which marks the labels and has `moveCapsule` give the spring
 * its target; the ticker then steps the spring and repaints until it settles. The options'
 * geometry, set by `placeOptions`, is also what the track and the capsule are measured from.
 */
#include "windows/two_ways.h"

#include "core/click_label.h"
#include "kit/kit_colours.h"
#include "kit/paint_cache.h"
#include "windows/layer.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace nivola::windows {

namespace {

constexpr double slideSpringResponse = 0.2;
constexpr double slideSpringDamping = 0.85;

QFont labelFont(QFont font, bool chosen)
{
    font.setPixelSize(TwoWays::textSize);
    font.setWeight(chosen ? QFont::DemiBold : QFont::Medium);
    return font;
}

void fillCapsule(QPainter& painter, const QRectF& rect, const QColor& colour)
{
    QPainterPath path;
    path.addRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    painter.fillPath(path, colour);
}

} // namespace

// One option: its label, on the capsule the pill draws under it while it is chosen.
class TwoWays::Option final : public QAbstractButton {
public:
    Option(const QString& label, QWidget* parent)
        : QAbstractButton(parent)
    {
        setText(label);
        setAccessibleName(label);
        setCursor(Qt::PointingHandCursor);
    }

    void setChosen(bool chosen)
    {
        m_chosen = chosen;
        update();
    }

    // Measured in the chosen weight, so that the pill keeps its width whichever is chosen.
    QSize sizeHint() const override
    {
        const int label = QFontMetrics(labelFont(font(), true)).horizontalAdvance(text());
        return {label + 2 * optionPadding, optionHeight};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QColor ink
            = m_chosen ? QColor(Qt::white) : withOpacity(palette().color(QPalette::WindowText), idleTextOpacity);
        QPainter painter(this);
        // The key covers what the picture is drawn from: a new text, font, choice or ink gives a
        // new key, and a palette change reaches it through `ink`.
        m_cache.draw(*this, painter, qHashMulti(0, text(), qHash(font()), m_chosen, ink.rgba64()),
            [this, ink](QPainter& picture) {
                picture.setFont(labelFont(font(), m_chosen));
                picture.setPen(ink);
                picture.drawText(rect(), Qt::AlignCenter, text());
            });
    }

    bool hitButton(const QPoint& position) const override
    {
        // Clicks count inside the capsule, not in the corners of the rectangle; the half pixel
        // tests a pixel's centre rather than its corner.
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        return capsule.contains(QPointF(position) + QPointF(0.5, 0.5));
    }

private:
    bool m_chosen = false;
    PaintCache m_cache;
};

TwoWays::TwoWays(const QString& first, const QString& other, Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_capsule(slideSpringResponse, slideSpringDamping)
    , m_ticker(clock, [this](double seconds) {
        m_capsule.step(seconds);
        update();
        return !m_capsule.settled();
    })
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_options = {new Option(first, this), new Option(other, this)};
    for (const bool second : {false, true}) {
        // Each connection keeps its own copy of `second`, which also serves as the index: false is
        // 0, true is 1.
        connect(m_options.at(std::size_t(second)), &QAbstractButton::clicked, this, [this, second] { tapped(second); });
    }
    m_options.front()->setChosen(true);
    placeOptions();
}

QAbstractButton* TwoWays::option(int index) const
{
    return m_options.at(std::size_t(index));
}

void TwoWays::tapped(bool second)
{
    // Written before `picked` goes out, so that whoever handles the signal already finds this
    // label.
    lastClickLabel() = m_options.at(std::size_t(second))->text();
    setSecond(second);
    Q_EMIT picked(second);
}

void TwoWays::setSecond(bool second)
{
    m_second = second;
    m_options.front()->setChosen(!second);
    m_options.back()->setChosen(second);
    moveCapsule();
}

void TwoWays::moveCapsule()
{
    const double target = m_second ? 1.0 : 0.0;
    // Hidden, there is no slide to see, so the capsule jumps and stands in place when the widget
    // shows.
    if (isVisible()) {
        m_capsule.setTarget(target);
        m_ticker.wake();
    } else
        m_capsule.jump(target);
    update();
}

QSize TwoWays::sizeHint() const
{
    const int first = m_options.front()->sizeHint().width();
    const int other = m_options.back()->sizeHint().width();
    // Labels 40 and 50 pixels wide make options of 60 and 70, so the width is 60 + 2 + 70 + 4 =
    // 136.
    return {first + spacing + other + 2 * inset, pillHeight};
}

void TwoWays::resizeEvent(QResizeEvent*)
{
    placeOptions();
}

void TwoWays::placeOptions()
{
    const int first = m_options.front()->sizeHint().width();
    const int other = m_options.back()->sizeHint().width();
    m_options.front()->setGeometry(inset, inset, first, optionHeight);
    m_options.back()->setGeometry(inset + first + spacing, inset, other, optionHeight);
}

void TwoWays::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // `right()` is the last pixel inside, hence the 1: with options 60 and 70 wide it is 133, and
    // the track ends at 136, the hinted width.
    const QRectF track(0, 0, m_options.back()->geometry().right() + 1 + inset, optionHeight + 2 * inset);
    fillCapsule(painter, track, withOpacity(palette().color(QPalette::WindowText), trackOpacity));
    // The chosen capsule, on its way from one option to the other.
    const QRectF from = m_options.front()->geometry();
    const QRectF to = m_options.back()->geometry();
    // Halfway, a capsule going from left 2 and width 60 to left 64 and width 70 stands at 33, 65
    // wide.
    const double along = m_capsule.value();
    const auto blend = [along](double a, double b) { return a + (b - a) * along; };
    const QRectF capsule(blend(from.left(), to.left()), from.top(), blend(from.width(), to.width()), from.height());
    fillCapsule(painter, capsule, accentBlue());
}

} // namespace nivola::windows
