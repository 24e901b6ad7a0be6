#pragma once

#include "news/layer.h"

#include <QAbstractButton>
#include <QColor>

namespace nivola::news {

// The news panel's small buttons: a bold rounded label 12 points on a capsule 26 points high,
// padded 11 points each side, that fades and shrinks to 0.95 about its centre at once while
// pressed. A press anywhere on the capsule presses it.
class NewsButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int capsuleHeight = 26;
    static constexpr int padding = 11;
    static constexpr int labelSize = 12; // points
    static constexpr double pressedScale = 0.95;

    // Narrower padding, where two buttons keep to one row only so.
    void setPadding(int each);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The capsule's fill now, pressed or not.
    QColor currentFill() const;
    double currentScale() const { return isDown() ? pressedScale : 1; }

protected:
    NewsButton(QColor label, QColor fill, double pressedOpacity, const QString& text, QWidget* parent);

    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    QColor m_label;
    QColor m_fill;
    double m_pressedOpacity;
    int m_padding = padding;
};

} // namespace nivola::news
