/*
 * Stacks a snowy night behind a page's content, one child widget per layer. Siblings paint in the
 * order they were added, so the constructor's order is the layering: glass, tint, flakes, snowman,
 * content. Each is stretched over the page, which lets the snowman layer use the page coordinates
 * of snowmanFrame() directly.
 */
#include "kit/snow_day_page.h"

#include "kit/dark_glass.h"
#include "kit/falling_snow.h"
#include "kit/figure/rgb.h"
#include "kit/layer.h"
#include "kit/sky_tint.h"

#include <QPainter>

namespace nivola::kit {

class SnowDayPage::Picture final : public QWidget {
public:
    Picture(const SnowDayPage& page, QWidget* parent)
        : QWidget(parent)
        , m_page(page)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(m_page.snowmanFrame(), *m_page.m_snowman);
    }

private:
    const SnowDayPage& m_page;
};

SnowDayPage::SnowDayPage(const Compositor& compositor, Clock& clock, QWidget* content, std::optional<QImage> snowman,
    double snowmanLeading, QWidget* parent)
    : QWidget(parent)
    , m_snowman(std::move(snowman))
    , m_leading(snowmanLeading)
{
    new DarkGlass(compositor, this);
    new SkyTint(rgb(0.05, 0.09, 0.2, 0.35), rgb(0.07, 0.19, 0.4, 0.55), this);
    new FallingSnow(flakes, clock, this);
    // The layer exists only with a real picture, which its paintEvent() relies on.
    if (m_snowman && !m_snowman->isNull())
        new Picture(*this, this);
    content->setParent(this);
    fillWithChildren(*this);
}

QRectF SnowDayPage::snowmanFrame() const
{
    if (!m_snowman || m_snowman->isNull())
        return {};
    // Scaled to fit its height, keeping its shape.
    const QSizeF picture = m_snowman->deviceIndependentSize();
    // A 200 × 300 picture comes out 100 wide; on a page 600 high its top is at 600 − 6 − 150 =
    // 444.
    const double width = picture.width() * snowmanHeight / picture.height();
    return {m_leading, height() - snowmanBottom - snowmanHeight, width, snowmanHeight};
}

} // namespace nivola::kit
