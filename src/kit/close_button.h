#pragma once

#include "kit/layer.h"

#include <QAbstractButton>

namespace nivola::kit {

// A round close button: an x on a faint white circle, which brightens while pressed. Only the
// circle takes clicks.
class CloseButton final : public QAbstractButton {
    Q_OBJECT
public:
    struct Look {
        int size; // the circle's diameter
        double fill; // the circle's white opacity
        double pressedFill;
        double crossHalf; // from the middle to each end of the x's strokes, across and down
        double crossWidth;
        double crossOpacity;
    };

    explicit CloseButton(const Look& look, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    Look m_look;
};

} // namespace nivola::kit
