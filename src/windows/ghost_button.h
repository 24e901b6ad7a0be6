#pragma once

#include "kit/capsule_button.h"
#include "windows/layer.h"

#include <QColor>

namespace nivola::windows {

// An outlined capsule button 32 high for a secondary action; it brightens under the pointer.
class GhostButton final : public kit::CapsuleButton {
    Q_OBJECT
public:
    static constexpr int capsuleHeight = 32;

    explicit GhostButton(const QString& text, QWidget* parent = nullptr, Symbol symbol = nullptr);

    bool hovering() const { return m_hovering; }
    QColor currentFill() const override;
    QColor currentLabel() const override;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_hovering = false;
};

} // namespace nivola::windows
