#pragma once

#include "kit/layer.h"

#include <QColor>
#include <QWidget>

namespace nivola::kit {

// A translucent vertical gradient from `top` to `bottom` over the whole widget: the night tint of
// the snowy backdrops. Takes no clicks.
class SkyTint final : public QWidget {
    Q_OBJECT
public:
    SkyTint(const QColor& top, const QColor& bottom, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_top;
    QColor m_bottom;
};

// Lays every child of `stack` over its whole area, the later ones in front; follows its size.
void fillWithChildren(QWidget& stack);

} // namespace nivola::kit
