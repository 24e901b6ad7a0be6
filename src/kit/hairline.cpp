/*
 * A widget fixed at one point high that stretches sideways and fills itself with the palette's
 * WindowText colour at 0.06 of its alpha.
 */
#include "kit/hairline.h"

#include "kit/kit_colours.h"
#include "kit/layer.h"

#include <QPainter>

namespace nivola::kit {

Hairline::Hairline(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Hairline::paintEvent(QPaintEvent* /*event*/)
{
    QPainter(this).fillRect(rect(), withOpacity(palette().color(QPalette::WindowText), opacity));
}

} // namespace nivola::kit
