/*
 * Shows the animated scene as a widget that repaints as little as it can. A change of visibility
 * starts or drops the timer; each tick compares the scene's look with the one painted last and, if
 * it differs, fixes a frame time and asks for the old and new areas. paintEvent draws that fixed
 * time and records the time, look and area it put on screen, which the next tick relies on. The
 * tree and the snow bank are rendered once and reused until the size or scale no longer fits.
 */
#include "windows/ground_strip.h"

#include "kit/figure/rgb.h"
#include "kit/kit_colours.h"
#include "kit/snow_bank.h"
#include "kit/window_visibility.h"
#include "platform/accessibility_options.h"
#include "platform/clock.h"
#include "windows/layer.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <QtMath>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace nivola::windows {

namespace {

constexpr double bankLine = 1.5;
// The outline is centred on the bank's edge, so half of its 1.5 reaches above it; without this
// room the image would cut it off.
constexpr int bankRoom = 2; // above the bank, for its outline
constexpr double bankLineOpacity = 0.7;

} // namespace

QImage LittleTree::picture(double scale)
{
    // Sized in device pixels, rounded up so that a fractional scale cuts nothing off; with the
    // pixel ratio set, all the drawing below is in points.
    QImage image(int(std::ceil(width * scale)), int(std::ceil(height * scale)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    // A new QImage holds undefined pixels, so it has to be cleared before drawing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    painter.setPen(Qt::NoPen);
    painter.setBrush(rgb(0.42, 0.27, 0.16));
    // The trunk runs up to 106, 4 behind the lowest tier's base at 110, so no gap shows between
    // them.
    painter.drawRoundedRect(QRectF(41, 106, 14, 22), 2, 2);

    struct Tier {
        std::array<QPointF, 3> corners;
        QColor colour;
    };
    // Painted from the bottom up, each tier overlapping the top of the one before it.
    const std::array tiers{
        Tier{{QPointF(48, 56), QPointF(90, 110), QPointF(6, 110)}, rgb(0.09, 0.4, 0.24)},
        Tier{{QPointF(48, 33), QPointF(80, 80), QPointF(16, 80)}, rgb(0.11, 0.47, 0.27)},
        Tier{{QPointF(48, 16), QPointF(70, 52), QPointF(26, 52)}, rgb(0.14, 0.54, 0.31)},
    };
    for (const Tier& tier : tiers) {
        // The stroke in the tier's own colour softens its corners.
        QPen pen(tier.colour, 5, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
        pen.setMiterLimit(10);
        painter.setPen(pen);
        painter.setBrush(tier.colour);
        painter.drawPolygon(tier.corners.data(), int(tier.corners.size()));
    }

    const QColor red = rgb(0.8, 0.13, 0.16);
    const QColor gold = rgb(0.95, 0.74, 0.25);
    const QColor white = Qt::white;
    struct Bauble {
        QPointF corner;
        QColor colour;
    };
    const std::array baubles{Bauble{{38.5, 38.5}, red}, Bauble{{51.5, 33.5}, gold}, Bauble{{31.5, 66.5}, gold},
        Bauble{{56.5, 68.5}, red}, Bauble{{44.5, 56.5}, white}, Bauble{{20.5, 98.5}, red}, Bauble{{39.5, 93.5}, gold},
        Bauble{{59.5, 99.5}, white}, Bauble{{71.5, 96.5}, red}};
    painter.setPen(Qt::NoPen);
    for (const Bauble& bauble : baubles) {
        painter.setBrush(bauble.colour);
        painter.drawEllipse(QRectF(bauble.corner, QSizeF(7, 7)));
    }

    constexpr QPointF starCentre(48, 11);
    constexpr double outer = 10;
    constexpr double inner = 4.2;
    QPainterPath star;
    // Ten corners 36 degrees apart, alternating between the outer and inner radius, make five
    // points; the topmost lies at y = 11 - 10 = 1, still inside the image.
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? outer : inner;
        const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5; // the first point straight up
        const QPointF point = starCentre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
        if (i == 0)
            star.moveTo(point);
        else
            star.lineTo(point);
    }
    star.closeSubpath();
    painter.fillPath(star, gold);
    return image;
}

namespace {

// Repeats the size calculation of bankPicture, and the two have to match: otherwise no picture
// would ever fit and the bank would be drawn anew in every frame. A null image doesn't fit a strip
// with any width.
bool bankFits(const QImage& bank, double width, double scale)
{
    const QSize pixels(int(std::ceil(width * scale)), int(std::ceil((GroundStrip::bankHeight + bankRoom) * scale)));
    return bank.size() == pixels && bank.devicePixelRatio() == scale;
}

} // namespace

GroundStrip::GroundStrip(Clock& clock, const AccessibilityOptions& accessibility, SleighTeam team, QWidget* parent)
    : QWidget(parent)
    , m_clock(clock)
    , m_accessibility(accessibility)
    , m_opened(clock.now())
    , m_life(std::move(team))
    , m_visibility(new WindowVisibility(*this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The timer starts only from this signal; until then the strip stands without one.
    connect(m_visibility, &WindowVisibility::changed, this, &GroundStrip::follow);
}

// Defined here, where ClockTimer is a complete type, which the unique_ptr needs in order to delete
// it.
GroundStrip::~GroundStrip() = default;

QSize GroundStrip::sizeHint() const
{
    return {int(GroundLife::width), stripHeight};
}

bool GroundStrip::running() const
{
    return m_timer && m_timer->isActive();
}

// Centres the scene, so a narrower strip crops both sides alike: 800 wide gives x = -90. At the
// strip's own height of 172 the ground lies at 172 - 36 = 136.
QPointF GroundStrip::sceneBottomLeft() const
{
    return {(width() - GroundLife::width) / 2, double(height() - lifeBottom)};
}

void GroundStrip::follow(bool visible)
{
    // Read on every change of sight, so a strip seen again follows the desktop's choice.
    m_still = m_accessibility.reduceMotion();
    if (visible && !m_still) {
        // A repeated signal while already visible keeps the running timer.
        if (!running())
            m_timer = m_clock.start(frameInterval, Clock::Repeat::repeating, [this] { step(); });
    } else {
        m_timer.reset();
    }
    if (visible) {
        // Forgets the frame from before the pause, so that the next paint takes the present time
        // instead.
        m_frameTime.reset();
        update();
    }
}

double GroundStrip::sceneTime() const
{
    // At the still time of 100 s the walks are over and (100 - 4.2) / 2.4 = 39.92 cycles have
    // passed, a moment when both snowmen just stand and no ball is in the air.
    return m_still ? GroundLife::stillTime : m_clock.now() - m_opened;
}

void GroundStrip::step()
{
    // Only where the figures were and are now, and only once they look different: swaying, they
    // move less than a pixel in most frames.
    const double t = sceneTime();
    // m_shownLook is set by the paint and not here, so the comparison is with what is really on
    // screen even if several ticks pass before a paint.
    if (GroundLife::look(t, devicePixelRatioF()) == m_shownLook)
        return;
    m_frameTime = t;
    // The old area wipes the figures from where they were, the new one shows them where they are.
    update(m_drawnArea + GroundLife::area(sceneBottomLeft(), t));
}

void GroundStrip::paintEvent(QPaintEvent*)
{
    const double scale = devicePixelRatioF();
    // Empty at first and after a return to sight; otherwise the time that step chose is drawn
    // again.
    if (!m_frameTime)
        m_frameTime = sceneTime();
    m_shownTime = *m_frameTime;
    m_shownLook = GroundLife::look(m_shownTime, scale);
    m_drawnArea = GroundLife::area(sceneBottomLeft(), m_shownTime);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    if (m_tree.isNull() || m_tree.devicePixelRatio() != scale)
        m_tree = LittleTree::picture(scale);
    const QPointF treeCorner(
        width() / 2.0 - treeShift - LittleTree::width / 2, height() - treeBottom - LittleTree::height);
    painter.drawImage(QRectF(treeCorner, QSizeF(LittleTree::width, LittleTree::height)), m_tree);

    // Between the tree and the bank: the figures pass in front of the one, and the snow drawn last
    // hides whatever reaches down into it.
    m_life.paint(painter, sceneBottomLeft(), m_shownTime, scale);

    // The bank is the same every frame: drawn once for the strip's width.
    if (!bankFits(m_bank, width(), scale))
        m_bank = bank(width(), scale);
    painter.drawImage(QPointF(0, height() - bankHeight - bankRoom), m_bank);
}

QImage GroundStrip::bank(double width, double scale)
{
    // Shared by all strips, without a lock. Each strip also holds its picture in m_bank, so two
    // strips of different widths don't push each other's out on every frame.
    static QImage kept;
    if (!bankFits(kept, width, scale))
        kept = bankPicture(width, scale);
    return kept;
}

QImage GroundStrip::bankPicture(double width, double scale)
{
    QImage picture(int(std::ceil(width * scale)), int(std::ceil((bankHeight + bankRoom) * scale)),
        QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(scale);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Shifted down by bankRoom; paintEvent places the image that much higher to make up for it.
    const QPainterPath bank = SnowBank::path(QRectF(0, bankRoom, width, bankHeight));
    painter.fillPath(bank, Qt::white);
    QPen outline(withOpacity(snowOutline(), bankLineOpacity), bankLine, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    outline.setMiterLimit(10);
    painter.strokePath(bank, outline);
    return picture;
}

} // namespace nivola::windows
