#pragma once

#include "deskkit/layer.h"

#include <QAbstractButton>

namespace nivola::deskkit {

// The small round or capsule buttons of a dress-up card: a glyph drawn by code in the card's
// light ink on a faint disc; dimmed while it cannot act.
class CardGlyph final : public QAbstractButton {
    Q_OBJECT
public:
    enum class Glyph { close, startOver, minus, plus };

    static constexpr double discOpacity = 0.10;
    static constexpr double inkOpacity = 0.70;

    // A 22 × 22 point circle for close and start over, a 26 × 22 point capsule for the steps.
    explicit CardGlyph(Glyph glyph, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // The ink's opacity now: the step buttons are fainter while they cannot act.
    double inkNow() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Glyph m_glyph;
};

} // namespace nivola::deskkit
