#pragma once

#include "windows/layer.h"

#include <QAbstractButton>

namespace nivola::windows {

// "Try it" over a picture: a play symbol and the label in white on a dark capsule 24 points
// high, which is also what takes the click.
class TryButton final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int capsuleHeight = 24;
    static constexpr int padding = 10; // on each side
    static constexpr int textSize = 11; // points
    static constexpr double capsuleOpacity = 0.45;

    explicit TryButton(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
};

} // namespace nivola::windows
