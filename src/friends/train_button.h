#pragma once

#include "friends/layer.h"

#include <QAbstractButton>
#include <QColor>

namespace nivola::friends {

// The red capsule of the friends' action buttons, normal or small: a white semibold label, the
// capsule dimmed while pressed; a click anywhere on the capsule presses it. Its width hugs the
// label.
class TrainButton final : public QAbstractButton {
    Q_OBJECT
public:
    struct Size {
        int height; // points
        int textSize; // points
        int padding; // on each side of the label
    };
    static constexpr Size normalSize{34, 13, 16};
    static constexpr Size smallSize{28, 12, 12};
    static constexpr double pressedOpacity = 0.8;

    static QColor red() { return QColor::fromRgbF(0.8f, 0.13f, 0.2f); }

    explicit TrainButton(const QString& text, bool small = false, QWidget* parent = nullptr);

    bool small() const { return m_small; }
    void setSmall(bool small);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The capsule's fill now, pressed or not.
    QColor currentFill() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    const Size& metrics() const { return m_small ? smallSize : normalSize; }

    bool m_small;
};

} // namespace nivola::friends
