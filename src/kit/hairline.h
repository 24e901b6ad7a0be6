#pragma once

#include "kit/layer.h"

#include <QWidget>

namespace nivola::kit {

// A divider one point high across the width it is given: the text colour at half the
// separator's opacity, as the windows' lists and headers draw it.
class Hairline final : public QWidget {
public:
    static constexpr double opacity = 0.5 * 0.12;

    explicit Hairline(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace nivola::kit
