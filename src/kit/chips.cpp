/*
 * Draws option chips that blend between a plain and a selected look, and keeps one choice for the
 * row. A click updates the selection on the chips and then signals it; setting the selection from
 * code does the same without the signal. A visible chip whose state changes gives its spring a new
 * target and wakes its ticker, which steps and repaints until the spring settles.
 */
#include "kit/chips.h"

#include "core/click_label.h"
#include "kit/flow_row.h"
#include "kit/kit_colours.h"
#include "kit/layer.h"

#include <QPainter>
#include <QPainterPath>

namespace nivola::kit {

using namespace Qt::StringLiterals;

namespace {

constexpr int textSize = 12; // points
constexpr double springResponse = 0.2;
constexpr double springDamping = 0.85;
constexpr double plainFillOpacity = 0.06;

} // namespace

Chip::Chip(const QString& text, Clock& clock, QWidget* parent)
    : QAbstractButton(parent)
    , m_blend(springResponse, springDamping)
    , m_ticker(clock, [this](double seconds) {
        m_blend.step(seconds);
        // The tick that settles the spring repaints too, so the final colour reaches the screen.
        update();
        return !m_blend.settled();
    })
{
    setText(text);
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    QFont chipFont = font();
    chipFont.setPixelSize(textSize);
    chipFont.setWeight(QFont::Medium);
    setFont(chipFont);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Chip::setSelected(bool selected)
{
    // The row calls this on every chip for each selection, so chips whose state stays the same
    // leave here without waking their tickers.
    if (m_selected == selected)
        return;
    m_selected = selected;
    QFont chipFont = font();
    chipFont.setWeight(selected ? QFont::DemiBold : QFont::Medium);
    setFont(chipFont);
    // The heavier weight can make the text wider, and the size is fixed to the hint, so the layout
    // has to ask for it again.
    updateGeometry();
    // Before it is on screen there is nothing to animate.
    if (!isVisible()) {
        m_blend.jump(selected ? 1.0 : 0.0);
        return;
    }
    m_blend.setTarget(selected ? 1.0 : 0.0);
    m_ticker.wake();
}

QSize Chip::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(text()) + 2 * padding, chipHeight};
}

void Chip::paintEvent(QPaintEvent*)
{
    const QColor primary = palette().color(QPalette::WindowText);
    const double amount = m_blend.value();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(0, (height() - chipHeight) / 2.0, width(), chipHeight);
    QPainterPath capsule;
    capsule.addRoundedRect(area, chipHeight / 2.0, chipHeight / 2.0);
    painter.fillPath(capsule, mix(withOpacity(primary, plainFillOpacity), accentBlue(), amount));
    painter.setPen(mix(primary, Qt::white, amount));
    painter.drawText(area, Qt::AlignCenter, text());
}

Chips::Chips(const QStringList& labels, Clock& clock, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new FlowRow(spacing, this);
    for (qsizetype i = 0; i < labels.size(); ++i) {
        auto* chip = new Chip(labels.at(i), clock, this);
        row->addWidget(chip);
        m_chips.push_back(chip);
        // The handler copies the index and the text, because it outlives the constructor's
        // reference to the labels.
        connect(chip, &QAbstractButton::clicked, this, [this, i, text = labels.at(i)] {
            lastClickLabel() = u"chip "_s + text;
            setSelection(int(i));
            Q_EMIT picked(int(i));
        });
    }
}

void Chips::setSelection(int index)
{
    m_selection = index;
    // An index that matches no chip, such as -1, deselects them all.
    for (std::size_t i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setSelected(int(i) == index);
}

} // namespace nivola::kit
