#include "deskkit/item_icons.h"

#include "deskkit/layer.h"
#include "kit/figure/canvas.h"

#include <QHash>

namespace nivola::deskkit {

namespace {

// Crisp on screens of up to twice the points' pixels.
constexpr double iconScale = 2;

} // namespace

QImage itemIcon(const QString& key, double side, const std::function<void(Canvas&)>& draw)
{
    static QHash<QString, QImage> cache;
    if (const auto found = cache.constFind(key); found != cache.constEnd())
        return *found;
    Canvas canvas(QSizeF(side, side), iconScale);
    draw(canvas);
    return *cache.insert(key, canvas.takeImage());
}

} // namespace nivola::deskkit
