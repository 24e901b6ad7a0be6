#pragma once

#include "windows/layer.h"

#include <QAbstractButton>
#include <QColor>

namespace nivola::windows {

// An outlined capsule button for a secondary action; it brightens under the pointer.
class GhostButton final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int capsuleHeight = 32;

    explicit GhostButton(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool hovering() const { return m_hovering; }
    // The capsule's fill and the label's colour now.
    QColor currentFill() const;
    QColor currentLabel() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_hovering = false;
};

} // namespace nivola::windows
