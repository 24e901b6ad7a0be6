#pragma once

#include "kit/layer.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>

namespace nivola::kit {

// The program's buttons: a label on a capsule 36 points high (the button's height where it is
// made lower) that darkens at once while pressed; a click anywhere on the capsule presses it. A
// wide button stretches to the width it is offered, a narrow one hugs its label.
class CapsuleButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int capsuleHeight = 36;

    struct Look {
        QFont::Weight weight = QFont::Normal;
        QColor label; // invalid: the palette's text colour
        int padding = 0; // on each side of the label
        QColor fill; // invalid: the palette's text colour
        double idleOpacity = 1;
        double pressedOpacity = 1;
    };

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The capsule's fill now, pressed or not.
    QColor currentFill() const;

protected:
    CapsuleButton(Look look, const QString& text, bool wide, QWidget* parent);

    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    QFont labelFont() const;
    QRectF capsuleArea() const;

    Look m_look;
};

// White on the accent blue: the one thing to do.
class PrimaryButton final : public CapsuleButton {
    Q_OBJECT
public:
    explicit PrimaryButton(const QString& text, bool wide = false, QWidget* parent = nullptr);
};

// Black on white, for dark or coloured backgrounds.
class WhiteButton final : public CapsuleButton {
    Q_OBJECT
public:
    explicit WhiteButton(const QString& text, bool wide = false, QWidget* parent = nullptr);
};

// A faint capsule of the text colour: the other things to do.
class QuietButton final : public CapsuleButton {
    Q_OBJECT
public:
    explicit QuietButton(const QString& text, bool wide = false, QWidget* parent = nullptr);
};

} // namespace nivola::kit
