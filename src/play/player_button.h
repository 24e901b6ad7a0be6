#pragma once

#include "play/layer.h"

#include <QAbstractButton>

namespace nivola::play {

// The player screens' red capsule button: white semibold label, 34 points high (28 when
// small), lighter while pressed, at half opacity while disabled. The capsule takes the clicks.
class PlayButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit PlayButton(const QString& text, bool small, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The capsule's fill now.
    QColor currentFill() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    bool m_small;
};

} // namespace nivola::play
