#include "kit/falling_snow.h"

#include "kit/figure/alpha_blur.h"
#include "kit/figure/rgb.h"
#include "kit/layer.h"
#include "kit/window_visibility.h"
#include "platform/clock.h"

#include <QPainter>
#include <cmath>

namespace nivola::kit {

namespace {

constexpr double sway = 10; // pt
constexpr double swayPace = 0.5;
constexpr double slowest = 12; // pt/s
constexpr double fallSpread = 22;
constexpr double wrapRoom = 10; // the flakes wrap this far beyond the edges, half each side
constexpr double smallestRadius = 1;
constexpr double radiusSpread = 2.2;
constexpr double faintest = 0.55;
constexpr double glowRadius = 1.5; // pt

// A value from 0 up to 1 that hashes the whole number k.
double hashed(int k)
{
    const double v = 43758.5453 * std::sin(12.9898 * k);
    return v - std::floor(v);
}

} // namespace

FallingSnow::FallingSnow(int count, Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_count(count)
    , m_clock(clock)
    , m_visibility(new WindowVisibility(*this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_visibility, &WindowVisibility::changed, this, &FallingSnow::setRunning);
}

FallingSnow::~FallingSnow() = default;

bool FallingSnow::running() const
{
    return m_timer && m_timer->isActive();
}

void FallingSnow::setRunning(bool run)
{
    if (run == running())
        return;
    if (run) {
        m_timer = m_clock.start(frameInterval, Clock::Repeat::repeating, [this] { update(); });
        update(); // from where the time puts the flakes now
    } else {
        m_timer.reset();
    }
}

double FallingSnow::wallSeconds() const
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return double(reference.msecsTo(m_clock.wallNow())) / 1000;
}

const QImage& FallingSnow::picture(QSizeF size, double scale, double t)
{
    const QSize pixels(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale)));
    // The pictures are kept across frames while the size stays.
    if (m_flakes.size() != pixels) {
        m_flakes = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    }
    m_flakes.setDevicePixelRatio(1);
    m_flakes.fill(Qt::transparent);
    m_picture.setDevicePixelRatio(scale);
    if (m_count <= 0 || pixels.isEmpty()) {
        m_picture.fill(Qt::transparent);
        return m_picture;
    }
    {
        QPainter painter(&m_flakes);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        const double w = size.width();
        const double h = size.height();
        for (int i = 0; i < m_count; ++i) {
            const int k = 6 + 13 * i;
            const double x = hashed(k - 2) * w + sway * std::sin(6.3 * hashed(k - 1) + swayPace * t);
            const double y = std::fmod(hashed(k - 3) * h + (slowest + fallSpread * hashed(k - 5)) * t, h + wrapRoom)
                - wrapRoom / 2;
            const double r = smallestRadius + radiusSpread * hashed(k - 4);
            painter.setOpacity(faintest + (1 - faintest) * hashed(k));
            painter.drawEllipse(QPointF(x, y), r, r);
        }
    }

    // The glow: the flakes' coverage blurred, in blue, under them.
    const auto area = std::size_t(pixels.width()) * std::size_t(pixels.height());
    m_mask.resize(area);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(m_flakes.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            m_mask[std::size_t(y) * std::size_t(pixels.width()) + std::size_t(x)] = std::uint8_t(qAlpha(line[x]));
    }
    AlphaBlur(glowRadius / 2 * scale).apply(m_mask, pixels.width(), pixels.height());
    const QColor glow = rgb(0.1, 0.3, 0.7, 0.25);
    for (int y = 0; y < pixels.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(m_picture.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            const int cover = int(
                std::lround(m_mask[std::size_t(y) * std::size_t(pixels.width()) + std::size_t(x)] * glow.alphaF()));
            line[x] = qPremultiply(qRgba(glow.red(), glow.green(), glow.blue(), cover));
        }
    }
    {
        QPainter painter(&m_picture);
        painter.scale(1 / scale, 1 / scale); // the flakes' picture is in pixels
        painter.drawImage(0, 0, m_flakes);
    }
    return m_picture;
}

void FallingSnow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), picture(size(), devicePixelRatioF(), wallSeconds()));
}

} // namespace nivola::kit
