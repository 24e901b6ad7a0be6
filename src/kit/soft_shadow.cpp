#include "kit/soft_shadow.h"

#include "kit/figure/alpha_blur.h"
#include "kit/layer.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <deque>

namespace nivola::kit {

namespace {

// A few panels show at once at most; their shapes change only with their sizes.
constexpr std::size_t keptShadows = 8;

struct Kept {
    QPainterPath outline; // moved to the origin
    ShadowStyle style;
    double scale = 1;
    QImage picture;
};

} // namespace

QMargins ShadowStyle::reach() const
{
    // Three deviations carry all but a 255th of the blur.
    const int blur = int(std::ceil(1.5 * radius));
    const int down = int(std::ceil(std::max(0.0, drop)));
    const int up = int(std::ceil(std::max(0.0, -drop)));
    return {blur, std::max(0, blur - down) + up, blur, std::max(0, blur - up) + down};
}

QImage softShadow(const QPainterPath& outline, const ShadowStyle& style, double scale)
{
    const QMargins reach = style.reach();
    const QRectF bounds = outline.boundingRect();
    const QPointF shift = QPointF(reach.left(), reach.top()) - bounds.topLeft();
    // Room for the blur on the side the drop moves it away from, cut off again after the move.
    const int above = int(std::ceil(std::max(0.0, style.drop)));
    const int below = int(std::ceil(std::max(0.0, -style.drop)));
    const QSizeF size = bounds.size().grownBy(reach) + QSizeF(0, above + below);
    QImage picture(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale)),
        QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return {};
    picture.fill(Qt::transparent);
    const QPainterPath placed = outline.translated(shift + QPointF(0, above));
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        painter.fillPath(placed, Qt::black);
    }
    QImage shadow = blurredCoverage(
        picture, AlphaBlur(style.radius / 2 * scale), style.colour, int(std::lround(style.drop * scale)));
    // What stands on the outline shows its own colours, even where it is see-through.
    QPainter painter(&shadow);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillPath(placed, Qt::black);
    painter.end();
    const int cut = int(std::lround(above * scale));
    const int cutBelow = int(std::lround(below * scale));
    shadow = shadow.copy(0, cut, shadow.width(), shadow.height() - cut - cutBelow);
    shadow.setDevicePixelRatio(scale);
    return shadow;
}

void paintSoftShadow(QPainter& painter, const QPainterPath& outline, const ShadowStyle& style)
{
    if (outline.isEmpty() || style.colour.alpha() == 0)
        return;
    static std::deque<Kept> shadows;
    const double scale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QRectF bounds = outline.boundingRect();
    const QPainterPath atOrigin = outline.translated(-bounds.topLeft());
    auto found = std::find_if(shadows.begin(), shadows.end(),
        [&](const Kept& entry) { return entry.scale == scale && entry.style == style && entry.outline == atOrigin; });
    if (found == shadows.end()) {
        if (shadows.size() == keptShadows)
            shadows.pop_back();
        shadows.push_front({atOrigin, style, scale, softShadow(atOrigin, style, scale)});
        found = shadows.begin();
    }
    const QMargins reach = style.reach();
    painter.drawImage(bounds.topLeft() - QPointF(reach.left(), reach.top()), found->picture);
}

} // namespace nivola::kit
