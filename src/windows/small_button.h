#pragma once

#include "kit/capsule_button.h"
#include "windows/layer.h"

#include <QColor>

namespace nivola::windows {

// A filled capsule button 32 high in the colours its caller gives; its fill dims while pressed.
class SmallButton final : public kit::CapsuleButton {
    Q_OBJECT
public:
    static constexpr int capsuleHeight = 32;

    SmallButton(const QString& text, const QColor& fill, const QColor& textColour, QWidget* parent = nullptr,
        Symbol symbol = nullptr);

    // How opaque the whole button draws: a form dims its unusable send button to a half.
    void setOpacity(double opacity);
    double opacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_opacity = 1;
};

} // namespace nivola::windows
