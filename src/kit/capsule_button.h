#pragma once

#include "kit/layer.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>

class QPainter;

namespace nivola::kit {

// The program's buttons: a label on a capsule 36 points high (or its look's height; the button's
// where it is made lower) that darkens at once while pressed; a click anywhere on the capsule
// presses it. A wide button stretches to the width it is offered, a narrow one hugs its label.
// Where its row leaves it less room than its title needs, one with a symbol shows that alone,
// round, at its trailing end, with its title as its tooltip: never a title cut short.
class CapsuleButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int capsuleHeight = 36;

    struct Look {
        QFont::Weight weight = QFont::Normal;
        QColor label = {}; // invalid: the palette's text colour
        int padding = 0; // on each side of the label
        QColor fill = {}; // invalid: the palette's text colour
        double idleOpacity = 1;
        double pressedOpacity = 1;
        int height = capsuleHeight;
        QColor border = {}; // a line inside the capsule's edge; invalid: none
    };
    // Draws a symbol into `box` in `colour`.
    using Symbol = void (*)(QPainter& painter, const QRectF& box, const QColor& colour);
    static constexpr int symbolSide = 14;

    QSize sizeHint() const override;
    // Down to its symbol alone, where it has one.
    QSize minimumSizeHint() const override;
    // Whether the button is wide enough for its whole title.
    bool showsTitle() const { return width() >= sizeHint().width(); }

    // The capsule's fill and the label's colour now.
    virtual QColor currentFill() const;
    virtual QColor currentLabel() const;

protected:
    CapsuleButton(Look look, const QString& text, bool wide, QWidget* parent, Symbol symbol = nullptr);

    void paintEvent(QPaintEvent* event) override;
    // The capsule and its label, as the button shows them.
    void paint(QPainter& painter) const;
    bool hitButton(const QPoint& position) const override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QFont labelFont() const;
    int labelWidth() const;
    // All the capsule with the title, else the circle at its trailing end.
    QRectF capsuleArea() const;

    Look m_look;
    Symbol m_symbol; // none: never narrower than its title
    struct Measured {
        QString text;
        QFont font;
        int width = -1; // none yet
    };
    mutable Measured m_measured; // the label's width, with what it was measured for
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
