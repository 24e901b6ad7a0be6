#include "kit/logo.h"

#include "kit/kit_resources.h"
#include "kit/layer.h"

#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

namespace nivola::kit {

using namespace Qt::StringLiterals;

namespace {

constexpr int pictureSide = 256; // pixels: sharp at every size the windows ask for

QImage drawPicture()
{
    loadKitResources();
    QSvgRenderer renderer(u":/icons/nivola.svg"_s);
    if (!renderer.isValid())
        return {};
    QImage image(pictureSide, pictureSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, pictureSide, pictureSide));
    return image;
}

} // namespace

Logo::Logo(double size, QWidget* parent)
    : QWidget(parent)
    , m_size(size)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
}

QSize Logo::sizeHint() const
{
    const int side = int(std::ceil(m_size));
    return {side, side};
}

const QImage& Logo::picture()
{
    static const QImage kept = drawPicture();
    return kept;
}

void Logo::paintEvent(QPaintEvent* /*event*/)
{
    // Drawn once with its shadow for the screen's scale: what lies behind it moves.
    const double scale = devicePixelRatioF();
    if (m_painted.isNull() || m_painted.devicePixelRatio() != scale)
        m_painted = painted(scale);
    QPainter(this).drawImage(QPointF(0, 0), m_painted);
}

QImage Logo::painted(double scale) const
{
    QImage result((QSizeF(size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    result.setDevicePixelRatio(scale);
    result.fill(Qt::transparent);
    const QImage& image = picture();
    if (image.isNull())
        return result;
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(0, 0, m_size, m_size);
    // The shadow: the picture's shape in black at 30 %, a little lower, softened by drawing it
    // a few times around its place.
    QImage shadow = image;
    {
        QPainter tint(&shadow);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(shadow.rect(), QColor(0, 0, 0));
    }
    const double blur = 0.12 * m_size;
    const QPointF drop(0, 0.05 * m_size);
    constexpr int rings = 6;
    painter.setOpacity(0.3 / rings * 1.6);
    for (int i = 0; i < rings; ++i) {
        const double angle = 2 * M_PI * i / rings;
        const QPointF spread(std::cos(angle) * blur * 0.4, std::sin(angle) * blur * 0.4);
        painter.drawImage(box.translated(drop + spread), shadow);
    }
    painter.setOpacity(1.0);
    painter.drawImage(box, image);
    return result;
}

} // namespace nivola::kit
