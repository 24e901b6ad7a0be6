#pragma once

#include "kit/animation_ticker.h"
#include "kit/layer.h"
#include "kit/spring.h"

#include <QAbstractButton>
#include <QStringList>
#include <QWidget>
#include <vector>

namespace nivola::platform {
class Clock;
} // namespace nivola::platform

namespace nivola::kit {

// One option of a `Chips` row: its text on a capsule 26 points high, the accent blue while
// selected.
class Chip final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int chipHeight = 26;
    static constexpr int padding = 11; // on each side of the text

    Chip(const QString& text, Clock& clock, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool selected() const { return m_selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_selected = false;
    Spring m_blend; // 0 plain, 1 selected
    AnimationTicker m_ticker;
};

// A wrapping row of option chips, 6 points apart both ways; one option is selected. Clicking a
// chip names it for the click tracking ("chip " and its text), then selects it, also when it
// already was.
class Chips final : public QWidget {
    Q_OBJECT
public:
    static constexpr double spacing = 6;

    // `labels`: the options' texts, in display order.
    Chips(const QStringList& labels, Clock& clock, QWidget* parent = nullptr);

    int selection() const { return m_selection; }
    // -1: none selected.
    void setSelection(int index);
    Chip* chip(int index) const { return m_chips.at(std::size_t(index)); }

Q_SIGNALS:
    // The user clicked the option at `index`; it is the selection now.
    void picked(int index);

private:
    std::vector<Chip*> m_chips;
    int m_selection = -1;
};

} // namespace nivola::kit
