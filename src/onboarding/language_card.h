#pragma once

#include "kit/focus_ring.h"
#include "kit/paint_cache.h"
#include "onboarding/layer.h"
#include "texts/language.h"

#include <QAbstractButton>

namespace nivola::onboarding {

// One square card of the language page: the language's flag and its own name, brighter under the
// pointer and, when chosen, with a light blue border and a check badge. A click anywhere on its
// rounded square chooses it; so do Space and Return once the keyboard has come to it.
class LanguageCard final : public QAbstractButton, public FocusShape {
    Q_OBJECT
public:
    static constexpr int side = 128;
    static constexpr double cornerRadius = 20;
    static constexpr double flagSize = 48;
    static constexpr double nameSize = 20;
    static constexpr double lineGap = 12;
    static constexpr double hoverScale = 1.04;
    static constexpr double pickedFill = 0.20;
    static constexpr double hoverFill = 0.12;
    static constexpr double restFill = 0.05;
    static constexpr double badgeSize = 20;
    static constexpr double badgeInset = 12;

    LanguageCard(Language language, bool picked, QWidget* parent = nullptr);

    Language language() const { return m_language; }
    bool picked() const { return m_picked; }
    bool over() const { return m_over; }
    // The fill's opacity now.
    double fillOpacity() const;
    Outline focusOutline() const override { return {rect(), cornerRadius}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void paint(QPainter& painter) const;

    Language m_language;
    bool m_picked;
    bool m_over = false;
    PaintCache m_cache;
};

// The light blue of the chosen language card and the pictured menu bar's arrow.
QColor onboardingBlue();

} // namespace nivola::onboarding
