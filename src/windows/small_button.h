#pragma once

#include "windows/layer.h"

#include <QAbstractButton>
#include <QColor>

namespace nivola::windows {

// A filled capsule button in the colours its caller gives; its fill dims while pressed.
class SmallButton final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int capsuleHeight = 32;

    SmallButton(const QString& text, const QColor& fill, const QColor& textColour, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The capsule's fill now, pressed or not.
    QColor currentFill() const;
    // How opaque the whole button draws: a form dims its unusable send button to a half.
    void setOpacity(double opacity);
    double opacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    QColor m_fill;
    QColor m_text;
    double m_opacity = 1;
};

} // namespace nivola::windows
