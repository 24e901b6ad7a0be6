/*
 * Builds a row of symbol, wrapped texts and switch, and forwards what the user does to the switch.
 * The switch alone holds the on/off state: reads and writes go straight to it, so the row has no
 * copy to keep in step.
 */
#include "kit/switch_row.h"

#include "kit/kit_colours.h"
#include "kit/layer.h"
#include "kit/text_label.h"
#include "kit/toggle_switch.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>

namespace nivola::kit {

namespace {

constexpr int titleSpacing = 2;

// The symbol, centred in its frame.
class SymbolView final : public QWidget {
public:
    SymbolView(SwitchRow::Symbol symbol, QWidget* parent)
        : QWidget(parent)
        , m_symbol(symbol)
    {
        setFixedWidth(SwitchRow::symbolFrame);
        setMinimumHeight(SwitchRow::symbolFrame);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QRectF box(0, 0, SwitchRow::symbolSize, SwitchRow::symbolSize);
        // Centred in floating point, as an integer QRect's centre would fall half a point off: a
        // view 22 by 22 has its centre at 11, so the box runs from 2 to 20.
        box.moveCenter(QRectF(rect()).center());
        m_symbol(painter, box, accentBlue());
    }

private:
    SwitchRow::Symbol m_symbol;
};

} // namespace

SwitchRow::SwitchRow(Symbol symbol, const QString& title, const QString& explanation, Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_switch(new ToggleSwitch(ToggleSwitch::small, clock, this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    row->addWidget(new SymbolView(symbol, this), 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(titleSpacing);
    const QColor text = palette().color(QPalette::WindowText);
    for (QLabel* label : {textLabel(title, titleSize, QFont::DemiBold, text, this),
             textLabel(explanation, explanationSize, QFont::Normal, withOpacity(text, secondaryOpacity), this)}) {
        label->setWordWrap(true);
        texts->addWidget(label);
    }
    // The only stretch in the row, so the texts take the spare width and push the switch to the
    // trailing edge.
    row->addLayout(texts, 1);

    // The title names the switch, whose own label is not shown.
    m_switch->setAccessibleName(title);
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
    // QAbstractButton emits `clicked` for the user's clicks but not for setChecked, which keeps
    // `setOn` silent.
    connect(m_switch, &QAbstractButton::clicked, this, &SwitchRow::switched);
}

bool SwitchRow::isOn() const
{
    return m_switch->isChecked();
}

void SwitchRow::setOn(bool on)
{
    m_switch->setChecked(on);
}

} // namespace nivola::kit
