// Paints the program's own wallpapers, the same bytes on every build: gradients, hills, pines and
// lights drawn by code from a fixed random sequence, written as JPEG at quality 90.
//
//   nivola_make_wallpapers paint <id> <folder>
//       wheel-<id>.jpg (the extra-wide version, 32:9), wheel-<id>-normal.jpg (16:9) and their
//       previews preview-wheel-<id>.heic and preview-wheel-<id>-normal.heic. The previews are
//       JPEG: the program reads pictures by their content, and a shipped preview carries the
//       name under which the store looks for it;
//   nivola_make_wallpapers daylong <id> <folder>
//       wheel-<id>-day.heic and wheel-<id>-day-normal.heic: the picture graded for each of the
//       eight parts of the day, one top-level image a part in the order of their image index
//       (night, dawn, sunrise, morning, midday, golden, sunset, dusk), each with a thumbnail of
//       at most 720 pixels, and JPEG previews of their midday image;
//   nivola_make_wallpapers list <folder> <files address> [--daylong] <id>=<weather>...
//       wallpapers.json, the catalogue of those wallpapers with each file's size and sum, their
//       day-long versions too with --daylong.
#include <QColor>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSaveFile>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <libheif/heif.h>
#include <map>
#include <memory>
#include <numbers>
#include <optional>
#include <span>
#include <vector>

namespace {

using namespace Qt::StringLiterals;

constexpr QSize wideSize(5120, 1440);
constexpr QSize normalSize(3840, 2160);
// This is the width of the normal version's preview. The wide one is scaled in proportion, 640 *
// 5120 / 3840 = 853 in whole numbers, which leaves both previews about 360 and 240 pixels high at
// their own shapes.
constexpr int previewWidth = 640;
constexpr int thumbnailSide = 720; // of each day part's thumbnail
constexpr int jpegQuality = 90;
constexpr int daylongQuality = 60;
// This must stay the row of the midday grade in dayGrades, because daylong takes its preview from
// the graded picture at this position.
constexpr std::size_t middayIndex = 4;
constexpr double tau = 2 * std::numbers::pi;

// Reports and returns, nothing more. The caller still has to hand back its own failure, which main
// turns into the exit code.
void fail(const QString& message)
{
    std::fprintf(stderr, "nivola_make_wallpapers: %s\n", qPrintable(message));
}

// A fixed sequence, so every build paints the same picture.
class Random {
public:
    // The multiplication spreads small neighbouring seeds such as 3, 5 and 7 over far-apart
    // states, and the added 1 gives seed 0 a state other than zero.
    explicit Random(std::uint64_t seed)
        : m_state(seed * 0x9e3779b97f4a7c15ULL + 1)
    {
    }
    double next() // 0 to 1
    {
        // Unsigned arithmetic wraps at 64 bits by definition, so the sequence does not depend on
        // the platform. Changing either constant repaints every wallpaper.
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The low bits of such a generator are its weakest, so the top 53 are kept. They fit a
        // double exactly, and the largest result is (2^53 - 1) / 2^53, so 1 itself never comes
        // out. The test against a spread of 1.0 in fireflies rests on that.
        return double(m_state >> 11) / double(1ULL << 53);
    }
    // Takes exactly one number from the sequence, whatever the range, so changing a range moves
    // the values but not the draws that follow.
    double between(double low, double high) { return low + (high - low) * next(); }

private:
    std::uint64_t m_state;
};

// A t of 0 gives a and 1 gives b, with the alpha blended like the colours. Callers keep t within 0
// to 1, because nothing here clamps it.
QColor mix(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
        float(a.greenF() + (b.greenF() - a.greenF()) * t), float(a.blueF() + (b.blueF() - a.blueF()) * t),
        float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// The colour is taken by value, so the caller's own colour keeps its alpha. The alpha runs from 0
// for clear to 1 for solid.
QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// Calls `body` at x from `from` while x stays below `to`, moving on by what `step` gives.
void walk(double from, double to, const std::function<double()>& step, const std::function<void(double)>& body)
{
    double x = from;
    while (x < to) {
        body(x);
        // The step is asked for after the body has run, so where both draw from one Random their
        // draws alternate in a fixed order. It must give more than zero, or the loop does not end.
        // From 0 to 1 in steps of 0.4 the body sees 0, 0.4 and 0.8.
        x += step();
    }
}

// The look of a scene: its sky from the top down to the horizon, its light and its snow.
struct Light {
    // Scenes fill this struct by position, so a field added or moved here shifts the meaning of
    // the values in all of their initialisers.
    QColor skyTop, skyMiddle, skyHorizon;
    QColor glow; // about the sun or moon
    QPointF body; // the sun or moon, in scene units (see Scene)
    // With 0 here sky skips both the glow and the disc, which is why scenes without a sun or moon
    // can leave the glow's place and the body's colour empty.
    double bodyRadius = 0; // none when 0
    QColor bodyColor;
    QColor snowLit, snowShade; // the snow facing the light, and away from it
    QColor pines;
    double stars = 0; // how many, per unit of width
};

// Paints in scene units: y runs 0 (top) to 1 (bottom) over the picture's height, x is 0 in the
// middle and runs ±width/height/2, so both versions show the same middle and the wide one more
// of each side.
class Scene {
public:
    // The painter stays active on the image for as long as the Scene lives, so the Scene must be
    // destroyed before the image is used. painted does this with an inner block.
    Scene(QImage& image, std::uint64_t seed)
        : m_painter(&image)
        , m_random(seed)
        , m_size(image.size())
    {
        m_painter.setRenderHint(QPainter::Antialiasing);
        // The shift is given in pixels and has to come before the scaling. In the wide version
        // scene x then lands on pixel 2560 + 1440 * x, so x = -1.78 is the left edge. After the
        // scaling the same shift would count in picture heights.
        m_painter.translate(m_size.width() / 2.0, 0);
        m_painter.scale(m_size.height(), m_size.height());
    }

    double halfWidth() const { return m_size.width() / 2.0 / m_size.height(); }
    // One pixel in scene units. Sizes built on it, such as stars, flakes and thin strokes, keep
    // their thickness in pixels in both versions, while everything else grows with the height.
    double pixel() const { return 1.0 / m_size.height(); }
    // Scenes and helpers share this one painter, and most leave their last pen and brush set. Code
    // that draws through it has to set both first, or wrap its changes in save and restore.
    QPainter& painter() { return m_painter; }
    Random& random() { return m_random; }

    // Covers the whole picture, so it has to be the first thing a scene paints. Stars come next,
    // then the glow and the disc, so the sun or moon lies over the stars.
    void sky(const Light& light, double horizon)
    {
        // Below the horizon the gradient goes on in its last colour, so a gap under the mountains
        // shows the horizon's tint and not the black the image was filled with.
        QLinearGradient gradient(0, 0, 0, horizon);
        gradient.setColorAt(0, light.skyTop);
        // The middle colour sits a little past half way down to the horizon: with a horizon of
        // 0.62 it is reached at y = 0.34.
        gradient.setColorAt(0.55, light.skyMiddle);
        gradient.setColorAt(1, light.skyHorizon);
        m_painter.fillRect(QRectF(-halfWidth(), 0, 2 * halfWidth(), 1), gradient);
        if (light.stars > 0)
            stars(light.stars, horizon);
        if (light.bodyRadius > 0) {
            // The halo reaches nine radii out, so a sun of 0.03 lights a circle of 0.27. Its
            // second stop, at a quarter of that, is 2.25 radii from the centre, where most of the
            // brightness has already gone.
            QRadialGradient glow(light.body, light.bodyRadius * 9);
            glow.setColorAt(0, withAlpha(light.glow, 0.55));
            glow.setColorAt(0.25, withAlpha(light.glow, 0.18));
            glow.setColorAt(1, withAlpha(light.glow, 0));
            m_painter.fillRect(QRectF(-halfWidth(), 0, 2 * halfWidth(), 1), glow);
            m_painter.setPen(Qt::NoPen);
            m_painter.setBrush(light.bodyColor);
            m_painter.drawEllipse(light.body, light.bodyRadius, light.bodyRadius);
        }
    }

    void stars(double perUnit, double horizon)
    {
        // One number of the scene's sequence seeds a sequence of its own. The wide version draws
        // twice as many stars, yet the scene's sequence moves on by one step in both, so the
        // ridges made afterwards have the same shape in both versions. forest and snowfall do the
        // same.
        Random random(m_random.next() * 1e9);
        // The density is per unit of width: 220 gives 220 * 3.56 = 782 stars in the wide version
        // and 391 in the normal one.
        const int count = int(perUnit * 2 * halfWidth());
        m_painter.setPen(Qt::NoPen);
        for (int i = 0; i < count; ++i) {
            const double x = random.between(-halfWidth(), halfWidth());
            // The power above 1 gathers the stars near the top: a draw of 0.5 becomes 0.38. The
            // factor 0.9 ends them short of the horizon, so the fade below stays at 0.1 or more.
            const double y = std::pow(random.next(), 1.4) * horizon * 0.9;
            const double bright = random.next();
            const double fade = 1 - y / horizon;
            // Squaring the brightness leaves many faint stars and few strong ones. A draw of 0.5
            // gives an alpha of 0.25 + 0.75 * 0.25 = 0.44 before the fade towards the horizon.
            m_painter.setBrush(withAlpha(QColor(255, 250, 235), (0.25 + 0.75 * bright * bright) * fade));
            // The radius runs from 0.8 to 2.6 pixels and follows the same squared brightness, so
            // the brightest stars are also the largest.
            const double r = pixel() * (0.8 + 1.8 * bright * bright);
            m_painter.drawEllipse(QPointF(x, y), r, r);
        }
    }

    // A ridge line: heights (scene y) over x, the sum of a few waves of fixed random phase.
    std::function<double(double)> ridge(double base, double height, double roughness)
    {
        // A ridge takes ten numbers from the scene's own sequence, two for each of its five waves.
        // Adding, removing or moving a ridge call in a scene therefore changes the ridges, woods,
        // stars and snow that come after it.
        struct Wave {
            double frequency, phase, amplitude;
        };
        std::vector<Wave> waves;
        double amplitude = 1;
        double frequency = 1.3;
        for (int i = 0; i < 5; ++i) {
            // Before the random stretch the frequencies are 1.3, 2.73, 5.73, 12.04 and 25.28. The
            // stretch of 0.8 to 1.25 keeps the waves from lining up into a pattern that repeats.
            waves.push_back({frequency * m_random.between(0.8, 1.25), m_random.next() * tau, amplitude});
            // The roughness is the share of its strength that a wave passes on to the next finer
            // one. At 0.5 the amplitudes are 1, 0.5, 0.25, 0.125 and 0.0625, while a larger value
            // gives a more jagged line.
            amplitude *= roughness;
            frequency *= 2.1;
        }
        // Dividing by the sum of the amplitudes keeps the waves together within -1 to 1 whatever
        // the roughness, so the line stays between base - height and base.
        double total = 0;
        for (const Wave& w : waves)
            total += w.amplitude;
        // The waves are captured by value because the function outlives this call. It draws no
        // random numbers, so a wood, a hill and a house given the same line agree about the ground
        // at any x.
        return [=](double x) {
            double sum = 0;
            for (const Wave& w : waves)
                sum += w.amplitude * std::sin(w.frequency * x + w.phase);
            // Scene y grows downwards, so a peak is a smaller value. ridge(0.58, 0.2, ...) runs
            // from 0.58 in its valleys up to 0.38 at its highest possible peak.
            return base - height * (0.5 + 0.5 * sum / total);
        };
    }

    // Closes the ground under a line into a shape. The bottom lies at 1.01 and the sides one step
    // outside the picture, so the smoothed edges of the shape cannot show as a thin border.
    QPainterPath below(const std::function<double(double)>& line) const
    {
        QPainterPath path;
        // The line is sampled every 0.004 units, about 6 pixels in the wide version and 9 in the
        // normal one, fine enough for the straight pieces to read as a curve.
        const double step = 0.004;
        path.moveTo(-halfWidth() - step, 1.01);
        // The walk goes one step farther than the right corner needs, so its last sample lies at
        // or beyond that corner even when the added-up steps are slightly off.
        walk(
            -halfWidth() - step, halfWidth() + 2 * step, [=] { return step; },
            [&](double x) { path.lineTo(x, line(x)); });
        path.lineTo(halfWidth() + step, 1.01);
        path.closeSubpath();
        return path;
    }

    // A snowy hill, lit from the side the light comes from.
    void hill(const std::function<double(double)>& line, const QColor& top, const QColor& bottom, double depth)
    {
        const QPainterPath path = below(line);
        // The smallest y of the shape is the highest point of this ridge, so the top colour
        // belongs to the highest crest and lower stretches start part way down the gradient.
        const double crest = path.boundingRect().top();
        // The shading runs straight down and is finished at the picture's bottom at the latest.
        // With a crest at 0.8 and a depth of 0.3 it ends at 1.0 and not at 1.1, so the bottom
        // colour is reached in view.
        QLinearGradient gradient(0, crest, 0, std::min(1.0, crest + depth));
        gradient.setColorAt(0, top);
        gradient.setColorAt(1, bottom);
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(gradient);
        m_painter.drawPath(path);
    }

    // Mountains far off: sharper, hazy toward the sky's horizon.
    void mountains(const std::function<double(double)>& line, const QColor& lit, const QColor& haze)
    {
        const QPainterPath path = below(line);
        const double crest = path.boundingRect().top();
        // The haze colour is reached 0.25 below the highest peak, whatever the height of the
        // mountains, so low ranges end up mostly in the haze.
        QLinearGradient gradient(0, crest, 0, crest + 0.25);
        gradient.setColorAt(0, lit);
        gradient.setColorAt(1, haze);
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(gradient);
        m_painter.drawPath(path);
    }

    // A snow-laden pine standing at (x, foot), `height` tall.
    void pine(double x, double foot, double height, const QColor& body, const QColor& snow)
    {
        const double width = height * 0.42;
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(body);
        // The trunk reaches 0.02 of the height below the foot, so no gap opens between the tree
        // and uneven ground.
        m_painter.drawRect(QRectF(x - width * 0.05, foot - height * 0.12, width * 0.1, height * 0.14));
        const int tiers = 4;
        // The tiers go from the bottom up, so each covers the top of the one beneath. Their lower
        // edges lie at 0.08, 0.28, 0.48 and 0.68 of the height and their tips at about 0.51, 0.68,
        // 0.84 and 1.
        for (int i = 0; i < tiers; ++i) {
            const double t = double(i) / tiers;
            const double bottom = foot - height * (0.08 + 0.8 * t);
            const double top = foot - height * (0.35 + 0.65 * (t + 1.0 / tiers));
            // Narrows the tiers towards the top: their widths are 1, 0.82, 0.64 and 0.46 of the
            // full width.
            const double half = width * (1 - 0.72 * t) / 2;
            QPainterPath tier;
            tier.moveTo(x, std::max(top, foot - height));
            tier.quadTo(x - half * 0.5, bottom - (bottom - top) * 0.35, x - half, bottom);
            tier.quadTo(x, bottom + height * 0.03, x + half, bottom);
            tier.quadTo(x + half * 0.5, bottom - (bottom - top) * 0.35, x, std::max(top, foot - height));
            // Set again for every tier, because the snow cap of the tier before has left the brush
            // in the snow's colour.
            m_painter.setBrush(body);
            m_painter.drawPath(tier);
            // Snow resting on the tier's upper side.
            QPainterPath cap;
            // The cap runs from 0.92 of the half width on the left to 0.15 on the right, so the
            // snow lies mostly on one side and the other stays dark.
            cap.moveTo(x, std::max(top, foot - height));
            cap.quadTo(x - half * 0.45, bottom - (bottom - top) * 0.4, x - half * 0.92, bottom - height * 0.012);
            cap.quadTo(x - half * 0.3, bottom - (bottom - top) * 0.3, x + half * 0.15, bottom - (bottom - top) * 0.45);
            cap.closeSubpath();
            m_painter.setBrush(snow);
            m_painter.drawPath(cap);
        }
    }

    // A row of pines along a ridge, some here and some there.
    void forest(const std::function<double(double)>& line, double density, double low, double high, const QColor& body,
        const QColor& snow, double keepClear = 0, double lowest = 1)
    {
        // Its own sequence, seeded by one number of the scene's, because the count of trees
        // depends on the picture's width and must not disturb what the scene draws next.
        Random random(m_random.next() * 1e9);
        const double step = 1 / density;
        // The gaps average one step, and a quarter of the places are then left empty. A density of
        // 9 gives gaps of 0.03 to 0.19, about nine places and some seven trees in a unit of width.
        // The walk begins and ends outside the picture so that trees can be cut by its edges.
        walk(
            -halfWidth() - 0.05, halfWidth() + 0.05, [&] { return step * random.between(0.3, 1.7); },
            [&](double x) {
                // y grows downwards, so `lowest` drops the places where the ground lies deeper
                // than that value, and `keepClear` leaves a gap on both sides of the middle.
                // Places dropped by these two tests do not use up the number for the third.
                if (std::abs(x) < keepClear || line(x) > lowest || random.next() < 0.25)
                    return;
                const double height = random.between(low, high);
                // The foot is sunk below the line by 6% of the height. Scenes paint the wood first
                // and the hill of the same line after it, so the snow covers the foot and the tree
                // seems to grow out of it.
                pine(x, line(x) + height * 0.06, height, body, snow);
            });
    }

    // A cottage with a snowy roof and, when lit, warm windows.
    void house(
        double x, double foot, double size, const QColor& wall, const QColor& roof, const QColor& snow, double lit)
    {
        // The size is the width of the walls, and the rest follows from it. redCottage repeats
        // these proportions and the place of the windows for its trim, so a change here has to be
        // made there too.
        const double w = size;
        const double h = size * 0.62;
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(wall);
        m_painter.drawRect(QRectF(x - w / 2, foot - h, w, h));
        // Chimney.
        m_painter.setBrush(roof);
        // Painted before the roof, whose slope then hides its lower end: the chimney ends 0.2 of
        // the size above the walls, while the roof above it is at 0.21 or higher over its whole
        // width.
        m_painter.drawRect(QRectF(x + w * 0.18, foot - h - size * 0.5, w * 0.11, size * 0.3));
        QPainterPath gable;
        gable.moveTo(x - w * 0.62, foot - h + size * 0.02);
        gable.lineTo(x, foot - h - size * 0.42);
        gable.lineTo(x + w * 0.62, foot - h + size * 0.02);
        gable.closeSubpath();
        m_painter.setBrush(roof);
        m_painter.drawPath(gable);
        // The snow's outer edge lies just outside the roof and its inner edge sags towards the
        // eaves, so a strip of the dark roof remains in view beneath it.
        QPainterPath cover;
        cover.moveTo(x - w * 0.64, foot - h + size * 0.01);
        cover.lineTo(x, foot - h - size * 0.45);
        cover.lineTo(x + w * 0.64, foot - h + size * 0.01);
        cover.quadTo(x + w * 0.3, foot - h - size * 0.04, x, foot - h - size * 0.3);
        cover.quadTo(x - w * 0.3, foot - h - size * 0.04, x - w * 0.64, foot - h + size * 0.01);
        m_painter.setBrush(snow);
        m_painter.drawPath(cover);
        for (const double side : {-0.24, 0.24}) {
            const QRectF window(x + w * side - size * 0.09, foot - h * 0.68, size * 0.18, size * 0.2);
            // `lit` runs from 0 to 1. It scales the halo here and blends the pane below from a
            // dark tint of the wall to full lamplight, so 0.25 gives a window that only hints at a
            // lamp.
            if (lit > 0) {
                QRadialGradient glow(window.center(), size * 0.6);
                glow.setColorAt(0, QColor::fromRgbF(1, 0.75f, 0.4f, float(0.35 * lit)));
                glow.setColorAt(1, QColor::fromRgbF(1, 0.7f, 0.35f, 0));
                m_painter.setBrush(glow);
                m_painter.drawEllipse(window.center(), size * 0.6, size * 0.6);
            }
            // The pane goes on after its halo, so the glow spreads over the wall without washing
            // out the window itself.
            m_painter.setBrush(mix(mix(wall, QColor(20, 24, 40), 0.5), QColor(255, 196, 110), lit));
            m_painter.drawRect(window);
        }
    }

    // Softly falling snow: round flakes, larger and blurrier nearer.
    void snowfall(int perUnit, const QColor& color)
    {
        // Seeded from one number of the scene's sequence, like the stars, so the number of flakes
        // does not affect what is drawn after them.
        Random random(m_random.next() * 1e9);
        // The count follows the width: 260 per unit makes 924 flakes in the wide version and 462
        // in the normal one.
        const int count = int(perUnit * 2 * halfWidth());
        m_painter.setPen(Qt::NoPen);
        for (int i = 0; i < count; ++i) {
            const QPointF at(random.between(-halfWidth(), halfWidth()), random.next());
            // The cube leaves few large flakes: a draw of 0.5 gives 0.125 and a radius of 1.8
            // pixels, while the whole range is 1.2 to 6.2.
            const double near = std::pow(random.next(), 3);
            const double r = pixel() * (1.2 + 5 * near);
            QRadialGradient flake(at, r);
            flake.setColorAt(0, withAlpha(color, 0.55 + 0.3 * near));
            flake.setColorAt(0.6, withAlpha(color, 0.35));
            flake.setColorAt(1, withAlpha(color, 0));
            m_painter.setBrush(flake);
            m_painter.drawEllipse(at, r, r);
        }
    }

    // A warm speck of light with its halo.
    void glowDot(QPointF at, double radius, const QColor& color, double strength)
    {
        // The light falls off quickly: 80% of the strength is left at an eighth of the radius and
        // 22% at a third, so a small bright core sits in a wide faint halo. The strength is used
        // as an alpha and so has to stay within 0 to 1.
        QRadialGradient glow(at, radius);
        glow.setColorAt(0, withAlpha(color, strength));
        glow.setColorAt(0.12, withAlpha(color, strength * 0.8));
        glow.setColorAt(0.35, withAlpha(color, strength * 0.22));
        glow.setColorAt(1, withAlpha(color, 0));
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(glow);
        m_painter.drawEllipse(at, radius, radius);
    }

private:
    // Destroying the Scene ends the painting on the image.
    QPainter m_painter;
    Random m_random;
    QSize m_size;
};

// Like the other scenes it paints from back to front, since nothing is sorted by depth: sky,
// mountains, each wood just before the hill it stands on, and falling snow last, over everything.
void winter(Scene& s)
{
    Light light{QColor(96, 140, 196), QColor(168, 196, 226), QColor(242, 222, 214), QColor(255, 236, 210),
        QPointF(0.35, 0.34), 0.03, QColor(255, 248, 236), QColor(246, 248, 252), QColor(170, 190, 220),
        QColor(38, 70, 74), 0};
    s.sky(light, 0.62);
    s.mountains(s.ridge(0.58, 0.2, 0.55), QColor(214, 224, 240), QColor(196, 208, 230));
    s.hill(s.ridge(0.66, 0.1, 0.4), QColor(232, 238, 248), QColor(190, 206, 230), 0.3);
    // Kept in a variable because the trees and the hill need the same line. A second ridge call
    // would draw new waves and leave the trees floating or buried.
    auto middle = s.ridge(0.76, 0.1, 0.35);
    s.forest(middle, 9, 0.05, 0.09, QColor(70, 98, 110), QColor(226, 234, 246));
    s.hill(middle, QColor(244, 247, 252), QColor(200, 214, 236), 0.3);
    auto near = s.ridge(0.9, 0.12, 0.3);
    // The 0.35 keeps the large near pines out of the middle 0.7 units, so the view onto the
    // farther hills stays open in both versions.
    s.forest(near, 3.2, 0.16, 0.3, light.pines, QColor(240, 244, 252), 0.35);
    s.hill(near, light.snowLit, light.snowShade, 0.25);
    s.snowfall(260, QColor(255, 255, 255));
}

void rain(Scene& s)
{
    // The glow's place, the radius and the disc's colour are left empty or 0, so this sky has no
    // sun.
    Light light{QColor(58, 70, 90), QColor(104, 118, 138), QColor(160, 168, 178), QColor(200, 204, 210), {}, 0, {},
        QColor(150, 160, 175), QColor(96, 108, 126), QColor(36, 50, 56), 0};
    s.sky(light, 0.6);
    // Kept for the reflection below, which needs the same mountains.
    auto far = s.ridge(0.6, 0.14, 0.5);
    s.mountains(far, QColor(112, 124, 142), QColor(140, 150, 164));
    // The lake holds the sky, a little darker, with the far shore mirrored in it.
    const double water = 0.6;
    QLinearGradient lake(0, water, 0, 1);
    lake.setColorAt(0, QColor(134, 146, 160));
    lake.setColorAt(1, QColor(54, 66, 84));
    s.painter().fillRect(QRectF(-s.halfWidth(), water, 2 * s.halfWidth(), 1 - water), lake);
    QPainterPath mirrored;
    mirrored.moveTo(-s.halfWidth(), water);
    // The formula comes to water + 0.35 * (water - far(x)), a mirror image pressed to about a
    // third of its height. Mountains at 0.5, which is 0.1 above the water, give 1.2 - 0.175 - 0.39
    // = 0.635, or 0.035 below its edge.
    walk(
        -s.halfWidth(), s.halfWidth() + 0.008, [] { return 0.004; },
        [&](double x) { mirrored.lineTo(x, 2 * water - far(x) * 0.35 - water * 0.65); });
    mirrored.lineTo(s.halfWidth() + 0.004, water);
    s.painter().setPen(Qt::NoPen);
    s.painter().setBrush(QColor(104, 116, 134, 120));
    s.painter().drawPath(mirrored);
    // Rings where drops meet the water.
    Random drops(7);
    s.painter().setBrush(Qt::NoBrush);
    // The drops and the rain use fixed seeds of their own and leave the scene's sequence
    // untouched, so their counts can be changed without moving the mountains.
    for (int i = 0; i < int(70 * s.halfWidth()); ++i) {
        const double y = drops.between(water + 0.03, 0.98);
        // Rings grow towards the viewer: before the random factor r is 0.0044 at y = 0.63 and
        // 0.0086 at 0.98. Drawn nearly five times as wide as high, they lie flat on the water.
        const double r = (0.004 + 0.012 * (y - water)) * drops.between(0.6, 1.4);
        s.painter().setPen(QPen(QColor(200, 210, 222, 60), s.pixel() * 1.5));
        s.painter().drawEllipse(QPointF(drops.between(-s.halfWidth(), s.halfWidth()), y), r * 2.4, r * 0.5);
    }
    // A snowy shore rising on the right, pines along it, and a jetty reaching out from the left.
    auto shore = [](double x) { return 1.08 - 0.42 / (1 + std::exp(-(x - 0.45) * 7)) - 0.02 * std::sin(x * 9); };
    // The shore's line starts below the picture on the left and climbs to about 0.66 at x = 1. The
    // limit of 0.86 keeps pines off the low part, where the line is still under the water's
    // surface in view or outside the picture.
    s.forest(shore, 7, 0.08, 0.2, light.pines, QColor(180, 188, 200), 0, 0.86);
    s.hill(shore, QColor(176, 184, 196), QColor(110, 120, 136), 0.35);
    const QColor wood(40, 44, 52, 220);
    // The width is counted from just outside the left edge, so the jetty ends at x = -0.31 in both
    // versions and is simply longer in the wide one.
    s.painter().fillRect(QRectF(-s.halfWidth() - 0.01, 0.84, s.halfWidth() - 0.3, 0.012), wood);
    // Posts go left from the jetty's end every 0.09 units until the picture's edge, which makes 7
    // in the normal version and 17 in the wide one.
    for (int post = 0; - 0.34 - post * 0.09 > -s.halfWidth() - 0.01; ++post)
        s.painter().fillRect(QRectF(-0.34 - post * 0.09, 0.845, 0.009, 0.06), wood);
    // The rain, slanting a little.
    Random random(11);
    for (int i = 0; i < int(700 * s.halfWidth()); ++i) {
        // Streaks may begin a little above and to the left of the picture. They lean to the right
        // as they fall, and without this margin the upper left edge would have fewer of them.
        const QPointF at(random.between(-s.halfWidth() - 0.05, s.halfWidth()), random.between(-0.05, 1));
        const double length = random.between(0.02, 0.06);
        s.painter().setPen(
            QPen(QColor(220, 228, 238, int(random.between(30, 90))), s.pixel() * random.between(1, 2.2)));
        s.painter().drawLine(at, at + QPointF(length * 0.18, length));
    }
}

void autumn(Scene& s)
{
    Light light{QColor(110, 128, 170), QColor(232, 176, 138), QColor(252, 214, 150), QColor(255, 196, 120),
        QPointF(-0.3, 0.5), 0.035, QColor(255, 232, 190), QColor(250, 232, 214), QColor(190, 160, 170),
        QColor(60, 50, 52), 0};
    s.sky(light, 0.62);
    s.mountains(s.ridge(0.6, 0.16, 0.5), QColor(196, 150, 150), QColor(232, 184, 160));
    auto middle = s.ridge(0.72, 0.08, 0.4);
    // This hill goes down before its trees, unlike the pine woods, because the bare trees stand on
    // the snow with their feet 0.02 below the crest.
    s.hill(middle, QColor(232, 196, 170), QColor(196, 160, 150), 0.3);
    // Late leaves on bare trees, the first snow around them.
    Random random(5);
    // This ridge is drawn from the scene's sequence here, ahead of its use. The trees below have
    // their own sequence, so they do not affect it.
    auto near = s.ridge(0.88, 0.1, 0.3);
    // Positions and trees share one sequence: the body draws a tree's height and leaves, then the
    // step draws the distance to the next.
    walk(
        -s.halfWidth(), s.halfWidth(), [&] { return random.between(0.12, 0.3); },
        [&](double x) {
            // Leaves the stretch under the low sun at x = -0.3 free of trees. Nothing is drawn
            // from the sequence here, so the walk just moves on by its next step.
            if (std::abs(x + 0.3) < 0.12)
                return;
            const double foot = middle(x) + 0.02;
            const double height = random.between(0.06, 0.11);
            s.painter().setPen(QPen(QColor(92, 70, 64), height * 0.06));
            s.painter().drawLine(QPointF(x, foot), QPointF(x, foot - height * 0.6));
            s.painter().setPen(Qt::NoPen);
            // The crown is a cloud of fourteen overlapping leaves between 0.45 and 1 of the
            // height, while the trunk ends at 0.6, so its top disappears among them.
            for (int i = 0; i < 14; ++i) {
                const QPointF leaf(x + random.between(-0.3, 0.3) * height, foot - height * random.between(0.45, 1));
                const QColor color = mix(QColor(214, 96, 40), QColor(240, 170, 60), random.next());
                s.painter().setBrush(withAlpha(color, 0.85));
                s.painter().drawEllipse(leaf, height * 0.14, height * 0.12);
            }
        });
    s.forest(near, 2.2, 0.14, 0.24, light.pines, QColor(252, 226, 206), 0.5);
    s.hill(near, light.snowLit, light.snowShade, 0.25);
    // A few leaves drifting down.
    for (int i = 0; i < int(40 * s.halfWidth()); ++i) {
        const QPointF at(random.between(-s.halfWidth(), s.halfWidth()), random.between(0.1, 0.95));
        // Moving to the leaf and then turning spins it about its own centre. Without the restore,
        // the turns and shifts would pile up from leaf to leaf.
        s.painter().save();
        s.painter().translate(at);
        s.painter().rotate(random.between(0, 360));
        s.painter().setBrush(mix(QColor(200, 80, 40), QColor(236, 160, 60), random.next()));
        s.painter().drawEllipse(QPointF(0, 0), 0.006, 0.0028);
        s.painter().restore();
    }
}

void lake(Scene& s)
{
    // The sun's centre is at 0.57 with a radius of 0.04, so its lower rim would reach 0.61. The
    // ice, painted from 0.6 down, cuts it off at the horizon.
    Light light{QColor(60, 84, 150), QColor(200, 150, 190), QColor(255, 196, 170), QColor(255, 190, 160),
        QPointF(0.05, 0.57), 0.04, QColor(255, 226, 200), QColor(246, 226, 232), QColor(160, 150, 196),
        QColor(40, 46, 70), 0};
    s.sky(light, 0.6);
    // Kept in a variable because the reflection mirrors this same line.
    auto peaks = s.ridge(0.6, 0.3, 0.6);
    s.mountains(peaks, QColor(226, 200, 220), QColor(176, 150, 190));
    // A frozen lake: the sky mirrored dimly, the peaks too, and streaks of wind-swept ice.
    const double shore = 0.6;
    QLinearGradient ice(0, shore, 0, 1);
    ice.setColorAt(0, QColor(236, 190, 190));
    ice.setColorAt(0.4, QColor(170, 160, 200));
    ice.setColorAt(1, QColor(90, 100, 150));
    s.painter().fillRect(QRectF(-s.halfWidth(), shore, 2 * s.halfWidth(), 1 - shore), ice);
    QPainterPath mirrored;
    mirrored.moveTo(-s.halfWidth(), shore);
    // A full mirror image about the shore at 0.6: a peak at 0.4 is reflected to 0.8. The highest
    // peak the ridge allows, 0.3, would land on 0.9.
    walk(
        -s.halfWidth(), s.halfWidth() + 0.008, [] { return 0.004; },
        [&](double x) { mirrored.lineTo(x, 2 * shore - peaks(x)); });
    mirrored.lineTo(s.halfWidth() + 0.004, shore);
    // The reflection fades to nothing at 0.9, the lowest point it can reach, so it has no visible
    // end.
    QLinearGradient reflection(0, shore, 0, shore + 0.3);
    reflection.setColorAt(0, QColor(170, 146, 190, 110));
    reflection.setColorAt(1, QColor(160, 136, 180, 0));
    s.painter().setPen(Qt::NoPen);
    s.painter().setBrush(reflection);
    s.painter().drawPath(mirrored);
    // The sun's glow on the ice, which must keep the same x as the sun in the light above.
    s.glowDot(QPointF(0.05, 0.64), 0.08, QColor(255, 210, 180), 0.35);
    Random random(3);
    for (int i = 0; i < int(60 * s.halfWidth()); ++i) {
        const double y = random.between(shore + 0.02, 1);
        const double x = random.between(-s.halfWidth(), s.halfWidth());
        s.painter().setPen(QPen(QColor(255, 255, 255, 40), s.pixel() * 2));
        s.painter().drawLine(QPointF(x, y), QPointF(x + random.between(0.05, 0.2), y));
    }
    // Snowy banks in front, pines on either hand.
    auto left = [](double x) { return 0.78 + 0.5 * std::pow(std::max(0.0, x + 0.3), 2) - 0.04 * std::sin(x * 7); };
    // The two banks mirror each other loosely: each is level on its own side and drops as a square
    // beyond the middle until it leaves the picture. The max with 0 stops the square from rising
    // again on the level side.
    auto right = [](double x) { return 0.82 + 0.5 * std::pow(std::max(0.0, 0.35 - x), 2) - 0.03 * std::sin(x * 5); };
    s.forest(left, 5, 0.12, 0.26, light.pines, QColor(236, 214, 226));
    // Both woods are painted before either bank, so the snow covers the feet of the trees of both.
    s.forest(right, 5, 0.12, 0.26, light.pines, QColor(236, 214, 226));
    s.hill(left, light.snowLit, light.snowShade, 0.2);
    s.hill(right, light.snowLit, light.snowShade, 0.2);
}

void fireflies(Scene& s)
{
    Light light{QColor(10, 16, 40), QColor(22, 38, 72), QColor(46, 70, 100), QColor(190, 210, 255),
        QPointF(-0.45, 0.16), 0.028, QColor(236, 240, 255), QColor(92, 112, 150), QColor(40, 52, 84),
        QColor(14, 24, 34), 220};
    s.sky(light, 0.7);
    s.mountains(s.ridge(0.62, 0.14, 0.5), QColor(40, 56, 86), QColor(48, 66, 96));
    auto middle = s.ridge(0.74, 0.08, 0.35);
    s.forest(middle, 12, 0.06, 0.12, QColor(20, 32, 46), QColor(70, 88, 120));
    s.hill(middle, QColor(76, 96, 134), QColor(46, 60, 92), 0.3);
    auto near = s.ridge(0.9, 0.1, 0.3);
    s.forest(near, 3, 0.2, 0.34, light.pines, QColor(90, 110, 146), 0.4);
    s.hill(near, light.snowLit, light.snowShade, 0.2);
    // The lights hover low over the snow, thicker in the clearing.
    Random random(17);
    for (int i = 0; i < int(90 * s.halfWidth()); ++i) {
        const double x = random.between(-s.halfWidth(), s.halfWidth());
        // In the middle unit of width every candidate stays, since next gives less than 1, and
        // outside it about half do. A dropped one uses no further numbers from the sequence.
        const double spread = std::abs(x) < 0.5 ? 1.0 : 0.5;
        if (random.next() > spread)
            continue;
        // Between 0.55 and 0.95 the lights lie over the hills and the lower edge of the sky. They
        // come last, so trees and snow do not hide them.
        const QPointF at(x, random.between(0.55, 0.95));
        const double r = random.between(0.006, 0.02);
        s.glowDot(at, r, QColor(230, 255, 140), random.between(0.5, 1));
    }
}

// Blossom on a branch: a round cluster of pale pink petals.
void blossom(Scene& s, Random& random, QPointF at, double size)
{
    // The sequence comes by reference, so clusters continue it one after the other. A copy would
    // give the same arrangement of petals each time.
    s.painter().setPen(Qt::NoPen);
    for (int i = 0; i < 9; ++i) {
        const QPointF petal = at + QPointF(random.between(-1, 1), random.between(-1, 1)) * size;
        s.painter().setBrush(withAlpha(mix(QColor(250, 196, 214), QColor(255, 236, 242), random.next()), 0.8));
        s.painter().drawEllipse(petal, size * 0.5, size * 0.5);
    }
}

// Draws one limb and then calls itself for the limbs growing from its end, down to depth 0. The
// sequence is passed by reference, or sibling limbs would repeat each other.
void branch(Scene& s, Random& random, QPointF from, double angle, double length, int depth)
{
    // The sine is subtracted because y grows downwards, so an angle of half pi points straight up
    // and a larger one leans left.
    const QPointF to = from + QPointF(std::cos(angle), -std::sin(angle)) * length;
    // The thickness shrinks with both the length and the depth. The trunk in spring, 0.16 long at
    // depth 5, is 0.16 * 0.09 * 6 / 3 = 0.029 thick, and limbs farther out become much finer.
    s.painter().setPen(QPen(QColor(74, 48, 52), length * 0.09 * (depth + 1) / 3, Qt::SolidLine, Qt::RoundCap));
    s.painter().drawLine(from, to);
    if (depth == 0) {
        blossom(s, random, to, length * 0.35);
        return;
    }
    // Three limbs grow while the depth is above 2 and two below that. From a depth of 5 that makes
    // 3 * 3 * 3 * 2 * 2 = 108 twig ends, so one level more would triple the work.
    for (int i = 0; i < 2 + (depth > 2 ? 1 : 0); ++i)
        branch(s, random, to, angle + random.between(-0.7, 0.7), length * random.between(0.6, 0.8), depth - 1);
    blossom(s, random, to, length * 0.2);
}

void spring(Scene& s)
{
    Light light{QColor(150, 170, 214), QColor(236, 204, 222), QColor(255, 232, 220), QColor(255, 226, 214),
        QPointF(0.4, 0.48), 0.03, QColor(255, 246, 236), QColor(252, 246, 248), QColor(214, 198, 222),
        QColor(60, 84, 86), 0};
    s.sky(light, 0.62);
    s.mountains(s.ridge(0.6, 0.18, 0.5), QColor(232, 220, 236), QColor(222, 206, 226));
    auto middle = s.ridge(0.72, 0.08, 0.4);
    s.forest(middle, 8, 0.05, 0.08, QColor(96, 118, 124), QColor(236, 232, 240));
    s.hill(middle, QColor(246, 240, 246), QColor(220, 210, 230), 0.3);
    // This hill is a plain function without random waves, which puts the foot of the tree at the
    // same known height whatever the seed.
    auto near = [](double x) { return 0.84 + 0.04 * std::sin(x * 2.2 + 0.6) + 0.06 * std::pow(x + 0.3, 2) * 0.3; };
    Random random(23);
    // The trunk starts 0.01 below the snow line and the hill is painted after it, so the snow
    // closes over its foot. The added 0.08 leans it slightly to the left.
    branch(s, random, QPointF(-0.42, near(-0.42) + 0.01), std::numbers::pi / 2 + 0.08, 0.16, 5);
    s.hill(near, light.snowLit, light.snowShade, 0.2);
    // Petals on the air.
    s.painter().setPen(Qt::NoPen);
    for (int i = 0; i < int(70 * s.halfWidth()); ++i) {
        const QPointF at(random.between(-s.halfWidth(), s.halfWidth()), random.between(0.05, 0.98));
        s.painter().setBrush(QColor(250, 200, 218, 200));
        s.painter().drawEllipse(at, 0.0045, 0.003);
    }
}

void shootingStar(Scene& s, QPointF head, double length, double angle)
{
    // The sine is added here, so a positive angle points down to the right and the tail lies up to
    // the left of the head. This is the opposite sense to the angle in branch.
    const QPointF tail = head - QPointF(std::cos(angle), std::sin(angle)) * length;
    // The gradient has to run along the same two points as the line, so that the trail starts
    // clear at the tail and is brightest at the head.
    QLinearGradient trail(tail, head);
    trail.setColorAt(0, QColor(255, 255, 255, 0));
    trail.setColorAt(1, QColor(255, 250, 230, 230));
    s.painter().setPen(QPen(QBrush(trail), s.pixel() * 3, Qt::SolidLine, Qt::RoundCap));
    s.painter().drawLine(tail, head);
    s.glowDot(head, 0.01, QColor(255, 250, 230), 0.9);
}

void stars(Scene& s)
{
    Light light{QColor(6, 8, 26), QColor(20, 26, 64), QColor(58, 58, 108), {}, {}, 0, {}, QColor(84, 96, 140),
        QColor(36, 44, 80), QColor(10, 16, 28), 900};
    s.sky(light, 0.72);
    // The Milky Way, a faint band across.
    s.painter().save();
    // The turn is about the middle of the top edge, where the scene's origin lies. The band is
    // filled at twice the picture's width so that its turned ends stay outside the picture.
    s.painter().rotate(-14);
    QLinearGradient band(0, -0.05, 0, 0.35);
    band.setColorAt(0, QColor(160, 150, 220, 0));
    band.setColorAt(0.5, QColor(170, 160, 230, 46));
    band.setColorAt(1, QColor(160, 150, 220, 0));
    s.painter().fillRect(QRectF(-2 * s.halfWidth(), -0.05, 4 * s.halfWidth(), 0.4), band);
    s.painter().restore();
    // A second scattering of stars, painted after the band so that these lie on top of it. The
    // first came with the sky.
    s.stars(500, 0.6);
    Random random(31);
    // The added 2 keeps the narrow version from looking empty: it gets 3 + 2 = 5 shooting stars
    // and the wide one 7 + 2 = 9. The land is painted after them.
    for (int i = 0; i < int(4 * s.halfWidth()) + 2; ++i)
        shootingStar(s, QPointF(random.between(-s.halfWidth() * 0.9, s.halfWidth() * 0.9), random.between(0.08, 0.45)),
            random.between(0.08, 0.2), random.between(0.45, 0.75));
    s.mountains(s.ridge(0.66, 0.14, 0.5), QColor(44, 50, 88), QColor(54, 58, 100));
    auto middle = s.ridge(0.76, 0.06, 0.35);
    s.forest(middle, 10, 0.05, 0.1, QColor(14, 18, 34), QColor(60, 70, 108));
    s.hill(middle, QColor(66, 74, 116), QColor(44, 50, 86), 0.3);
    auto near = s.ridge(0.88, 0.08, 0.3);
    s.forest(near, 3, 0.14, 0.28, light.pines, QColor(72, 84, 124), 0.3);
    s.hill(near, light.snowLit, light.snowShade, 0.2);
}

void village(Scene& s)
{
    Light light{QColor(30, 40, 92), QColor(116, 96, 150), QColor(240, 156, 120), QColor(255, 170, 120), {}, 0, {},
        QColor(176, 170, 206), QColor(104, 100, 150), QColor(26, 34, 52), 120};
    s.sky(light, 0.64);
    s.mountains(s.ridge(0.62, 0.16, 0.5), QColor(110, 100, 150), QColor(150, 120, 160));
    auto middle = s.ridge(0.76, 0.07, 0.3);
    s.forest(middle, 10, 0.05, 0.1, QColor(40, 50, 74), QColor(150, 146, 190));
    s.hill(middle, QColor(170, 164, 204), QColor(120, 116, 166), 0.3);
    // The lane is a fixed gentle wave, so the church, which is placed by lane(0) = 0.84, stays at
    // the same height whatever the seed.
    auto lane = [](double x) { return 0.84 + 0.02 * std::sin(x * 3); };
    // The church in the middle, its tower over the roofs, its window lit.
    const double church = lane(0);
    s.painter().setPen(Qt::NoPen);
    s.painter().setBrush(QColor(116, 92, 104));
    // Tower and nave reach 0.01 below the lane, the same depth at which the cottages stand, so all
    // the buildings share one ground line.
    s.painter().drawRect(QRectF(-0.035, church - 0.28, 0.07, 0.29));
    s.painter().drawRect(QRectF(-0.1, church - 0.12, 0.2, 0.13));
    QPainterPath spire;
    spire.moveTo(-0.045, church - 0.28);
    spire.lineTo(0, church - 0.4);
    spire.lineTo(0.045, church - 0.28);
    s.painter().setBrush(QColor(62, 46, 58));
    s.painter().drawPath(spire);
    QPainterPath nave;
    nave.moveTo(-0.115, church - 0.115);
    nave.lineTo(-0.035, church - 0.19);
    nave.lineTo(0.035, church - 0.19);
    nave.lineTo(0.115, church - 0.115);
    s.painter().drawPath(nave);
    // The glow comes before the window, which is then drawn sharp on top of it at the same centre.
    s.glowDot(QPointF(0, church - 0.22), 0.06, QColor(255, 196, 110), 0.45);
    s.painter().setBrush(QColor(255, 206, 130));
    s.painter().drawEllipse(QPointF(0, church - 0.22), 0.012, 0.012);
    for (const double x : {-0.06, 0.06})
        s.painter().drawRoundedRect(QRectF(x - 0.01, church - 0.09, 0.02, 0.045), 0.008, 0.008);
    // The cottages along the lane, lit for the evening.
    Random random(41);
    const QColor snow(214, 210, 236);
    // The draws for a cottage and for the gap to the next one alternate in a single sequence.
    walk(
        -s.halfWidth() + 0.1, s.halfWidth(), [&] { return random.between(0.16, 0.28); },
        [&](double x) {
            // Size, wall and light are drawn before the test for the church, so a skipped cottage
            // uses as many numbers as a painted one. Widening the gap around the church leaves the
            // other cottages as they were.
            const double size = random.between(0.07, 0.11);
            const QColor wall = mix(QColor(120, 80, 76), QColor(150, 120, 100), random.next());
            const bool lit = random.next() < 0.85;
            // Keeps the cottages off the church, whose roof reaches 0.115 to either side. A
            // cottage of up to 0.11 would otherwise be painted across it.
            if (std::abs(x) >= 0.16)
                s.house(x, lane(x) + 0.01, size, wall, QColor(70, 50, 60), snow, lit ? 1 : 0);
        });
    auto near = s.ridge(0.93, 0.04, 0.3);
    s.hill(near, QColor(196, 190, 228), QColor(132, 128, 180), 0.15);
    s.snowfall(180, QColor(240, 236, 255));
}

// A sleigh drawn by reindeer, in silhouette, flying left to right.
void sleigh(Scene& s, QPointF at, double size, const QColor& color)
{
    QPainter& p = s.painter();
    p.save();
    p.translate(at);
    // From here on one unit is `size` scene units, for pen widths as well as shapes. The whole
    // team is a little over 3 units long, so at 0.07 it takes up about 0.22 of the picture's
    // height.
    p.scale(size, size);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    QPainterPath body;
    body.moveTo(-1.0, -0.1);
    body.quadTo(-1.05, -0.5, -0.75, -0.5);
    body.lineTo(-0.6, -0.3);
    body.lineTo(-0.1, -0.3);
    body.quadTo(0.05, -0.3, 0.05, 0);
    body.lineTo(-0.9, 0);
    body.closeSubpath();
    p.drawPath(body);
    p.setPen(QPen(color, 0.05, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath runner;
    runner.moveTo(-1.05, 0.12);
    runner.lineTo(0.1, 0.12);
    runner.quadTo(0.25, 0.12, 0.22, -0.05);
    p.drawPath(runner);
    // The trace ends at (0.5, -0.2), the rear edge of the first reindeer's body, so it has to move
    // along when the reindeer are shifted.
    p.drawLine(QPointF(0.05, -0.12), QPointF(0.5, -0.2));
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(-0.5, -0.42), 0.14, 0.16); // the driver
    p.drawEllipse(QPointF(-0.5, -0.62), 0.08, 0.08);
    p.drawEllipse(QPointF(-0.78, -0.55), 0.16, 0.16); // the sack
    // The reindeer stand at 0.7, 1.25 and 1.8, each 0.08 higher than the one behind, which gives
    // the climbing flight.
    for (int i = 0; i < 3; ++i) {
        const double x = 0.7 + i * 0.55;
        const double lift = -0.1 - i * 0.08;
        p.drawEllipse(QPointF(x, lift - 0.1), 0.2, 0.09);
        p.drawEllipse(QPointF(x + 0.22, lift - 0.22), 0.06, 0.05);
        p.setPen(QPen(color, 0.04, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x + 0.14, lift - 0.13), QPointF(x + 0.2, lift - 0.22));
        p.drawLine(QPointF(x - 0.12, lift - 0.05), QPointF(x - 0.25, lift + 0.08));
        p.drawLine(QPointF(x - 0.08, lift - 0.05), QPointF(x - 0.02, lift + 0.1));
        p.drawLine(QPointF(x + 0.1, lift - 0.05), QPointF(x + 0.2, lift + 0.06));
        p.drawLine(QPointF(x + 0.14, lift - 0.05), QPointF(x + 0.3, lift + 0.0));
        p.drawLine(QPointF(x + 0.24, lift - 0.26), QPointF(x + 0.2, lift - 0.36));
        p.drawLine(QPointF(x + 0.24, lift - 0.26), QPointF(x + 0.32, lift - 0.34));
        // Ties a reindeer to the one behind it: x - 0.55 and lift + 0.08 undo one step of the loop
        // to find that one's head. Both numbers must match the spacing above.
        if (i > 0)
            p.drawLine(QPointF(x - 0.55 + 0.22, lift + 0.08 - 0.22), QPointF(x - 0.1, lift - 0.12));
        // The limbs need a pen and the bodies must not have one, so it is cleared again for the
        // next reindeer.
        p.setPen(Qt::NoPen);
    }
    p.restore();
}

void santa(Scene& s)
{
    // This moon is large, spanning x from 0 to 0.24, because it serves as the backdrop of the
    // sleigh.
    Light light{QColor(8, 16, 44), QColor(24, 46, 94), QColor(60, 90, 140), QColor(210, 226, 255), QPointF(0.12, 0.3),
        0.12, QColor(244, 246, 255), QColor(120, 146, 196), QColor(50, 70, 120), QColor(12, 24, 40), 260};
    s.sky(light, 0.68);
    // The moon's faint seas.
    s.painter().setPen(Qt::NoPen);
    s.painter().setBrush(QColor(214, 220, 238, 110));
    s.painter().drawEllipse(QPointF(0.09, 0.27), 0.035, 0.03);
    s.painter().drawEllipse(QPointF(0.16, 0.34), 0.025, 0.02);
    s.painter().drawEllipse(QPointF(0.14, 0.24), 0.015, 0.012);
    // Painted after the moon and its seas. The team reaches from about x = -0.05 to 0.17, so most
    // of it stands out dark against the disc.
    sleigh(s, QPointF(0.02, 0.33), 0.07, QColor(14, 22, 44));
    s.mountains(s.ridge(0.64, 0.14, 0.5), QColor(70, 92, 140), QColor(62, 84, 130));
    auto middle = s.ridge(0.76, 0.06, 0.35);
    s.forest(middle, 10, 0.05, 0.1, QColor(18, 30, 52), QColor(100, 122, 170));
    s.hill(middle, QColor(104, 128, 178), QColor(70, 92, 140), 0.3);
    auto near = s.ridge(0.9, 0.08, 0.3);
    s.forest(near, 3.5, 0.14, 0.28, light.pines, QColor(130, 154, 200), 0.45);
    // The house has to come after this hill, because the snow would otherwise cover its walls. The
    // pines of this row stay 0.45 from the middle and so do not crowd it.
    s.hill(near, light.snowLit, light.snowShade, 0.2);
    s.house(-0.22, near(-0.22) + 0.03, 0.12, QColor(96, 66, 62), QColor(50, 40, 48), QColor(170, 190, 228), 1);
    s.snowfall(120, QColor(236, 242, 255));
}

// One skater gliding on the ice, `height` tall, leaning into the stride: the scarf and the hat
// bright against the dusk, the rest dark; `facing` 1 skates right, −1 left.
struct Skater {
    // x and foot are scene units with the foot on the ice, and the height scales the whole figure.
    // The skaters are listed by position, so the order of the fields matters.
    double x, foot, height;
    // Multiplied into the horizontal scale, so it has to be 1 or -1: another value would stretch
    // or squeeze the figure.
    double facing;
    double stride; // 0 both blades down, 1 the back leg lifted high
    QColor coat, scarf;
};

void skater(Scene& s, const Skater& k)
{
    QPainter& p = s.painter();
    p.save();
    p.translate(k.x, k.foot);
    // One unit becomes the skater's height, with the ice at y = 0 and the body at negative y. A
    // facing of -1 mirrors the drawing, so one set of coordinates serves both directions.
    p.scale(k.facing * k.height, k.height);
    const QColor legs = mix(k.coat, QColor(10, 12, 24), 0.55);
    p.setBrush(Qt::NoBrush);
    // The blades: the standing one flat on the ice, the other swung back and up.
    const QPointF hip(0.02, -0.5);
    // The rear foot moves from (-0.28, -0.06) at a stride of 0 to (-0.38, -0.26) at 1. Its blade
    // below is placed from the same point and follows it.
    const QPointF back(-0.28 - 0.1 * k.stride, -0.06 - 0.2 * k.stride);
    p.setPen(QPen(legs, 0.075, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath standing;
    standing.moveTo(hip);
    standing.lineTo(0.1, -0.27);
    standing.lineTo(0.04, -0.03);
    p.drawPath(standing);
    QPainterPath swung;
    swung.moveTo(hip);
    swung.lineTo(-0.12, -0.28);
    swung.lineTo(back);
    p.drawPath(swung);
    p.setPen(QPen(QColor(200, 206, 222), 0.025, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(-0.06, 0), QPointF(0.16, 0));
    p.drawLine(back + QPointF(-0.1, 0.03), back + QPointF(0.1, 0.0));
    // The coat, leaning forward.
    p.setPen(Qt::NoPen);
    p.setBrush(k.coat);
    QPainterPath coat;
    coat.moveTo(-0.1, -0.48);
    coat.quadTo(-0.08, -0.74, 0.06, -0.86);
    coat.lineTo(0.18, -0.82);
    coat.quadTo(0.16, -0.62, 0.14, -0.46);
    coat.closeSubpath();
    p.drawPath(coat);
    // The arms: one forward, one back for balance.
    p.setPen(QPen(k.coat, 0.07, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0.1, -0.78), QPointF(0.3, -0.64));
    p.drawLine(QPointF(0.04, -0.76), QPointF(-0.2, -0.66));
    p.setPen(Qt::NoPen);
    // The head, the hat with its bobble, the scarf's end flying back.
    p.setBrush(QColor(236, 200, 180));
    p.drawEllipse(QPointF(0.13, -0.94), 0.075, 0.075);
    p.setBrush(k.scarf);
    QPainterPath hat;
    hat.moveTo(0.05, -0.96);
    hat.quadTo(0.1, -1.08, 0.21, -0.96);
    hat.closeSubpath();
    p.drawPath(hat);
    p.drawEllipse(QPointF(0.13, -1.06), 0.03, 0.03);
    QPainterPath scarf;
    scarf.moveTo(0.06, -0.88);
    scarf.lineTo(0.2, -0.86);
    scarf.lineTo(0.19, -0.83);
    scarf.quadTo(0.0, -0.8, -0.16, -0.86);
    scarf.lineTo(-0.15, -0.81);
    scarf.quadTo(0.0, -0.76, 0.07, -0.82);
    scarf.closeSubpath();
    p.drawPath(scarf);
    p.restore();
}

// A lantern on its post by the ice, its warm light on the snow.
void lantern(Scene& s, double x, double foot, double height)
{
    QPainter& p = s.painter();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 28, 44));
    // The post comes first, then the glow, then the bright glass, so the glass is not dulled by
    // the glow. The glass tops out at 1.22 times the given height, and the halo reaches 1.6 times
    // that height around it.
    p.drawRect(QRectF(x - height * 0.03, foot - height, height * 0.06, height));
    p.drawRect(QRectF(x - height * 0.1, foot - height * 1.02, height * 0.2, height * 0.04));
    s.glowDot(QPointF(x, foot - height * 1.12), height * 1.6, QColor(255, 196, 120), 0.5);
    p.setBrush(QColor(255, 222, 160));
    p.drawRoundedRect(
        QRectF(x - height * 0.07, foot - height * 1.22, height * 0.14, height * 0.18), height * 0.03, height * 0.03);
}

void skating(Scene& s)
{
    Light light{QColor(28, 40, 96), QColor(118, 92, 156), QColor(250, 172, 128), QColor(255, 180, 130),
        QPointF(-0.55, 0.16), 0.018, QColor(250, 246, 236), QColor(214, 204, 226), QColor(116, 110, 160),
        QColor(26, 34, 56), 50};
    s.sky(light, 0.62);
    s.mountains(s.ridge(0.6, 0.16, 0.5), QColor(122, 104, 156), QColor(172, 128, 160));
    auto far = s.ridge(0.68, 0.05, 0.35);
    s.forest(far, 11, 0.05, 0.1, QColor(34, 40, 66), QColor(150, 140, 186));
    s.hill(far, QColor(196, 180, 210), QColor(150, 140, 186), 0.2);
    // The frozen pond: an oval that holds the sky's glow, scratched by the blades.
    const double pondTop = 0.71;
    const double pondBottom = 0.95;
    // The rectangle is twice as high as the pond in view. Moved up by 0.24 below, it holds an
    // ellipse from 0.47 to 0.95 whose widest line is the far shore at 0.71.
    const QRectF pond(-1.05, pondTop, 2.1, 2 * (pondBottom - pondTop));
    QLinearGradient ice(0, pondTop, 0, pondBottom);
    ice.setColorAt(0, QColor(236, 182, 170));
    ice.setColorAt(0.45, QColor(176, 150, 190));
    ice.setColorAt(1, QColor(104, 104, 156));
    QPainterPath oval;
    oval.addEllipse(pond.adjusted(0, -(pondBottom - pondTop), 0, -(pondBottom - pondTop)));
    QPainterPath below;
    below.addRect(QRectF(-s.halfWidth(), pondTop, 2 * s.halfWidth(), 1));
    // Keeps the lower half of the ellipse, which gives the pond a straight far shore and a rounded
    // near one. In the normal version its ends are also cut at the picture's sides, since 1.05 is
    // more than the half width of 0.89.
    const QPainterPath water = oval.intersected(below);
    s.painter().setPen(Qt::NoPen);
    s.painter().setBrush(ice);
    s.painter().drawPath(water);
    s.painter().save();
    // Holds the glow and the scratches on the ice. The restore after the loop lifts the clip,
    // which the lanterns and skaters must not be cut by.
    s.painter().setClipPath(water);
    s.glowDot(QPointF(0.15, pondTop + 0.02), 0.5, QColor(255, 200, 160), 0.35);
    Random scratches(59);
    s.painter().setBrush(Qt::NoBrush);
    // A fixed number, and not one per unit of width, because the pond has the same size in both
    // versions.
    for (int i = 0; i < 46; ++i) {
        const QPointF at(scratches.between(-0.9, 0.9), scratches.between(pondTop + 0.02, pondBottom));
        const double r = scratches.between(0.05, 0.3);
        s.painter().setPen(QPen(QColor(255, 255, 255, int(scratches.between(25, 60))), s.pixel() * 1.5));
        // drawArc counts in sixteenths of a degree, hence the factor 16. The flat rectangle makes
        // the arcs look as if they lay on the ice.
        s.painter().drawArc(QRectF(at.x() - r, at.y() - r * 0.18, 2 * r, r * 0.36), int(scratches.between(0, 180)) * 16,
            int(scratches.between(40, 120)) * 16);
    }
    s.painter().restore();
    // The lanterns along the far shore.
    for (const double x : {-0.62, -0.2, 0.24, 0.66})
        lantern(s, x, pondTop + 0.004 + 0.002 * std::abs(x), 0.05);
    // The skaters, each over a faint reflection of itself.
    const std::vector<Skater> skaters{
        {-0.46, 0.84, 0.085, 1, 0.8, QColor(44, 52, 92), QColor(214, 52, 60)},
        {-0.12, 0.9, 0.1, 1, 0.3, QColor(60, 44, 70), QColor(244, 196, 72)},
        {0.1, 0.79, 0.07, -1, 0.6, QColor(40, 60, 70), QColor(238, 238, 246)},
        {0.42, 0.87, 0.092, -1, 1, QColor(72, 40, 48), QColor(90, 170, 220)},
        {0.62, 0.77, 0.062, 1, 0.2, QColor(36, 46, 74), QColor(120, 196, 120)},
    };
    for (const Skater& k : skaters) {
        s.painter().save();
        s.painter().setOpacity(0.18);
        // Together with the flip below this sends y to 2 * foot - y. With the foot at 0.84 a point
        // at 0.755 goes to 0.925, while the foot itself stays in place, so figure and reflection
        // meet at the blades.
        s.painter().translate(0, 2 * k.foot);
        s.painter().scale(1, -1);
        skater(s, k);
        // Takes back the opacity as well as the flip, so the skater painted next is solid and
        // upright.
        s.painter().restore();
        skater(s, k);
    }
    // Snowy banks in front, pines on either hand, and a bench on the left.
    // The banks rise towards the sides, over the pond's ends.
    auto left = [](double x) {
        // The inner max keeps the base of the power from going negative, where an exponent of 1.2
        // has no real result. The outer one stops the bank at 0.7, or it would go on climbing
        // towards the edge of the wide version.
        return std::max(0.7, 0.97 - 0.55 * std::pow(std::max(0.0, -x - 0.45), 1.2)) - 0.01 * std::sin(x * 6);
    };
    auto right = [](double x) {
        return std::max(0.72, 0.98 - 0.55 * std::pow(std::max(0.0, x - 0.5), 1.2)) - 0.01 * std::sin(x * 5);
    };
    auto front = [](double x) { return 0.97 + 0.02 * std::sin(x * 3 + 1); };
    // Pines only where the banks rise, none out on the ice.
    s.forest(left, 4, 0.14, 0.28, light.pines, QColor(206, 190, 214), 0, 0.88);
    // The limit of 0.88 does the work for both banks, where nothing is kept clear by distance from
    // the middle: on the left bank the pines begin about at x = -0.66.
    s.forest(right, 4, 0.14, 0.28, light.pines, QColor(206, 190, 214), 0, 0.88);
    s.hill(left, light.snowLit, light.snowShade, 0.2);
    s.hill(right, light.snowLit, light.snowShade, 0.2);
    // The low front bank is painted last of the three, so it runs unbroken along the bottom edge
    // over the feet of the other two.
    s.hill(front, light.snowLit, light.snowShade, 0.1);
    s.snowfall(90, QColor(250, 244, 255));
}

// A red cottage with white corners and window frames, its roof under the snow.
void redCottage(Scene& s, double x, double foot, double size, double lit)
{
    const QColor red(156, 36, 34);
    const QColor trim(246, 242, 236);
    // The house goes first and everything after it is laid over it, the white trim on its walls
    // and the drift against its foot.
    s.house(x, foot, size, red, QColor(58, 50, 54), QColor(250, 252, 255), lit);
    QPainter& p = s.painter();
    const double w = size;
    const double h = size * 0.62;
    p.setPen(Qt::NoPen);
    p.setBrush(trim);
    // The right-hand board is moved in by its own width, so both lie within the wall and do not
    // stick out past it.
    for (const double side : {-1.0, 1.0})
        p.drawRect(QRectF(x + side * w / 2 - (side > 0 ? w * 0.05 : 0), foot - h, w * 0.05, h));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(trim, size * 0.022));
    for (const double side : {-0.24, 0.24}) {
        // The same rectangle that house uses for its panes. If the two drift apart, the frames no
        // longer surround the windows.
        const QRectF window(x + w * side - size * 0.09, foot - h * 0.68, size * 0.18, size * 0.2);
        p.drawRect(window);
        p.drawLine(QPointF(window.center().x(), window.top()), QPointF(window.center().x(), window.bottom()));
    }
    // Snow drifted against the wall.
    QPainterPath drift;
    drift.moveTo(x - w * 0.62, foot + size * 0.02);
    drift.quadTo(x - w * 0.3, foot - size * 0.08, x, foot - size * 0.02);
    drift.quadTo(x + w * 0.35, foot - size * 0.1, x + w * 0.62, foot + size * 0.02);
    drift.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(246, 248, 252));
    p.drawPath(drift);
}

void cottages(Scene& s)
{
    Light light{QColor(104, 150, 206), QColor(184, 208, 232), QColor(252, 226, 206), QColor(255, 230, 196),
        QPointF(0.5, 0.44), 0.032, QColor(255, 250, 236), QColor(250, 250, 252), QColor(180, 196, 222),
        QColor(36, 62, 64), 0};
    s.sky(light, 0.6);
    s.mountains(s.ridge(0.57, 0.18, 0.5), QColor(176, 194, 224), QColor(204, 216, 236));
    auto far = s.ridge(0.66, 0.08, 0.4);
    s.forest(far, 10, 0.05, 0.09, QColor(64, 92, 102), QColor(226, 234, 246));
    s.hill(far, QColor(240, 244, 250), QColor(200, 212, 232), 0.3);
    // The cottages up on the slope, smaller the farther they stand.
    Random random(67);
    walk(
        -s.halfWidth() + 0.08, s.halfWidth() - 0.05, [&] { return random.between(0.22, 0.36); },
        [&](double x) {
            // Leaves the slope bare from x = -0.15 to 0.25, behind the space between the two large
            // cottages in front.
            if (std::abs(x - 0.05) < 0.2)
                return;
            // The cottage stands 0.012 below the crest of a hill that is already painted, so its
            // drift lies on the snow. At a size of 0.045 to 0.065 it is about a third as big as
            // the nearest ones.
            redCottage(s, x, far(x) + 0.012, random.between(0.045, 0.065), 0.25);
        });
    auto middle = s.ridge(0.84, 0.08, 0.35);
    // The clear middle of 0.45 to either side has to hold both near cottages, which with their
    // roofs reach from about x = -0.40 to 0.29.
    s.forest(middle, 5, 0.08, 0.16, light.pines, QColor(236, 242, 250), 0.45);
    s.hill(middle, QColor(248, 250, 253), QColor(206, 218, 236), 0.25);
    // The two nearest, with a fence running between them.
    redCottage(s, -0.28, middle(-0.28) + 0.02, 0.19, 0.35);
    redCottage(s, 0.2, middle(0.2) + 0.02, 0.14, 0.3);
    s.painter().setPen(QPen(QColor(120, 92, 80), s.pixel() * 4, Qt::SolidLine, Qt::RoundCap));
    constexpr int fencePosts = 8;
    for (int post = 0; post < fencePosts; ++post) {
        // The posts run from x = -0.14 to 0.07, between the left cottage's wall, which ends at
        // -0.185, and the right one's, which begins at 0.13. Each follows the snow at its own
        // place.
        const double x = -0.14 + 0.03 * post;
        const double foot = middle(x) + 0.015;
        s.painter().drawLine(QPointF(x, foot), QPointF(x, foot - 0.035));
    }
    s.painter().drawLine(QPointF(-0.15, middle(-0.15) - 0.01), QPointF(0.08, middle(0.08) - 0.01));
    auto near = s.ridge(0.97, 0.05, 0.3);
    s.forest(near, 3, 0.2, 0.34, light.pines, QColor(244, 248, 252), 0.62);
    s.hill(near, light.snowLit, light.snowShade, 0.2);
    s.snowfall(140, QColor(255, 255, 255));
}

const std::map<QString, void (*)(Scene&)>& painters()
{
    // The ids on the command line are looked up here, and they need not match the function names:
    // the id stars paints spring, and sky paints stars. A new scene can be painted once it has an
    // entry. The map is built on the first call and kept.
    static const std::map<QString, void (*)(Scene&)> all{{u"snow"_s, winter}, {u"rain"_s, rain}, {u"autumn"_s, autumn},
        {u"lake"_s, lake}, {u"fireflies"_s, fireflies}, {u"stars"_s, spring}, {u"sky"_s, stars},
        {u"village"_s, village}, {u"santa"_s, santa}, {u"skating"_s, skating}, {u"cottages"_s, cottages}};
    return all;
}

bool writeJpeg(const QImage& image, const QString& path)
{
    // The bytes go to a temporary file that takes the real name only on commit. When something
    // fails, an earlier picture under that name stays as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        fail(u"cannot write %1"_s.arg(path));
        return false;
    }
    // The format is named outright, so the file's extension does not choose it. The previews rely
    // on this: they end in .heic and still hold JPEG.
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(jpegQuality);
    writer.setOptimizedWrite(true);
    if (!writer.write(image) || !file.commit()) {
        fail(u"cannot write %1: %2"_s.arg(path, writer.errorString()));
        return false;
    }
    return true;
}

// The picture of `id` in one version, as the build paints it.
std::optional<QImage> painted(const QString& id, QSize size)
{
    const auto painter = painters().find(id);
    if (painter == painters().end()) {
        fail(u"no wallpaper %1"_s.arg(id));
        return std::nullopt;
    }
    // graded reads these rows as 32-bit QRgb values, so the format cannot be changed here alone.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        // The seed depends on the id and not on the size, so both versions get the same ridges.
        // The hash is taken with a seed of 0, so it does not vary with the per-process seed that
        // QHash uses. The block ends the painting before the image is returned.
        Scene scene(image, qHash(id, 0));
        painter->second(scene);
    }
    return image;
}

// How a part of the day shades the picture: each channel times `scale`, plus `lift`.
struct Grade {
    // The three entries are red, green and blue, and the lift is in steps of 0 to 255. At night a
    // blue of 200 becomes 200 * 0.48 + 20 = 116.
    float scale[3];
    float lift[3];
};

// By image index: night, dawn, sunrise, morning, midday, golden, sunset, dusk.
constexpr Grade dayGrades[] = {
    {{0.22f, 0.28f, 0.48f}, {0, 4, 20}},
    {{0.70f, 0.60f, 0.78f}, {32, 10, 30}},
    {{1.00f, 0.80f, 0.68f}, {30, 12, 0}},
    {{0.95f, 0.97f, 1.00f}, {0, 0, 0}},
    {{1.04f, 1.04f, 1.04f}, {6, 6, 6}},
    {{1.04f, 0.90f, 0.70f}, {20, 8, 0}},
    {{1.00f, 0.68f, 0.58f}, {30, 0, 12}},
    {{0.48f, 0.44f, 0.70f}, {10, 6, 32}},
};

QImage graded(const QImage& image, const Grade& grade)
{
    // Three packed bytes a pixel, the layout writeHeif copies into the encoder's RGB plane without
    // converting.
    QImage out(image.size(), QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // Fetched anew for each row, because rows of an image may be padded at their end.
        uchar* line = out.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            const int channels[3] = {qRed(in[x]), qGreen(in[x]), qBlue(in[x])};
            // The result is cut to a whole number and held within 0 to 255. At midday a red of 250
            // gives 266 and becomes 255. Without the clamp it would wrap round to 10 and leave
            // dark specks in bright snow.
            for (int c = 0; c < 3; ++c)
                line[3 * x + c] = uchar(std::clamp(int(float(channels[c]) * grade.scale[c] + grade.lift[c]), 0, 255));
        }
    }
    return out;
}

// One deleter with an overload for each libheif type. The unique_ptr picks the right one by its
// pointer, so the early returns in writeHeif release whatever was made up to then.
struct HeifFree {
    void operator()(heif_context* context) const { heif_context_free(context); }
    void operator()(heif_encoder* encoder) const { heif_encoder_release(encoder); }
    void operator()(heif_image* image) const { heif_image_release(image); }
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};

// True means failure, already reported with the path, so callers can test and return in one line.
bool heifFailed(const heif_error& error, const QString& path)
{
    if (error.code == heif_error_Ok)
        return false;
    fail(u"cannot encode %1: %2"_s.arg(path, QString::fromUtf8(error.message)));
    return true;
}

// libheif calls this with the finished file's bytes. userdata is the QSaveFile that writeHeif
// passes in, and a short write counts as an error. The messages are string literals, so they
// remain valid after the return.
heif_error writeChunk(heif_context*, const void* data, size_t size, void* userdata)
{
    auto* out = static_cast<QSaveFile*>(userdata);
    if (out->write(static_cast<const char*>(data), qint64(size)) != qint64(size))
        return {heif_error_Encoding_error, heif_suberror_Cannot_write_output_data, "cannot write"};
    return {heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

// One HEIC file of `images` in order. The encoder's fastest preset: the pictures are smooth
// gradients, and a build waits for every one of them.
bool writeHeif(const std::vector<QImage>& images, const QString& path)
{
    // Declared first and so released last, after the encoder, images and handles that are used
    // with it.
    std::unique_ptr<heif_context, HeifFree> context(heif_context_alloc());
    heif_encoder* rawEncoder = nullptr;
    if (heifFailed(heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder), path))
        return false;
    std::unique_ptr<heif_encoder, HeifFree> encoder(rawEncoder);
    heif_encoder_set_lossy_quality(encoder.get(), daylongQuality);
    // An encoder that does not accept this parameter ends the whole file with an error.
    if (heifFailed(heif_encoder_set_parameter_string(encoder.get(), "preset", "ultrafast"), path))
        return false;
    // The images become top-level images of the file in this order, so the order of dayGrades
    // decides which part of the day has which index.
    for (const QImage& rgb : images) {
        heif_image* rawImage = nullptr;
        if (heifFailed(heif_image_create(
                           rgb.width(), rgb.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &rawImage),
                path))
            return false;
        std::unique_ptr<heif_image, HeifFree> image(rawImage);
        if (heifFailed(heif_image_add_plane(image.get(), heif_channel_interleaved, rgb.width(), rgb.height(), 8), path))
            return false;
        int stride = 0;
        uint8_t* pixels = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
        // Copied row by row, since the encoder's rows may be longer than the picture's. The three
        // bytes a pixel assume RGB888, which graded delivers.
        for (int y = 0; y < rgb.height(); ++y)
            std::memcpy(pixels + std::ptrdiff_t(y) * stride, rgb.constScanLine(y), std::size_t(rgb.width()) * 3);
        heif_image_handle* rawHandle = nullptr;
        if (heifFailed(heif_context_encode_image(context.get(), image.get(), encoder.get(), nullptr, &rawHandle), path))
            return false;
        std::unique_ptr<heif_image_handle, HeifFree> handle(rawHandle);
        // A small picture of a day part is read from its thumbnail, never from the whole frame.
        heif_image_handle* rawThumbnail = nullptr;
        // The thumbnail is made from the same pixels and attached to the image just encoded. The
        // limit applies to the longer side, so 3840 by 2160 becomes 720 by 405.
        if (heifFailed(heif_context_encode_thumbnail(context.get(), image.get(), handle.get(), encoder.get(), nullptr,
                           thumbnailSide, &rawThumbnail),
                path))
            return false;
        std::unique_ptr<heif_image_handle, HeifFree> thumbnail(rawThumbnail);
    }
    // The output is opened after all the encoding has worked, so an error before this point does
    // not touch an existing file.
    QSaveFile out(path);
    heif_writer writer{1, writeChunk};
    // The three steps run in this order and stop at the first failure. Without the commit the
    // temporary file is dropped.
    if (!out.open(QIODevice::WriteOnly) || heifFailed(heif_context_write(context.get(), &writer, &out), path)
        || !out.commit()) {
        fail(u"cannot write %1"_s.arg(path));
        return false;
    }
    return true;
}

int daylong(const QString& id, const QString& folder)
{
    for (const auto& [size, suffix] : {std::pair{wideSize, u""_s}, std::pair{normalSize, u"-normal"_s}}) {
        const std::optional<QImage> image = painted(id, size);
        if (!image)
            return 1;
        // The scene is painted once and graded eight times from the same pixels. All eight copies
        // are held at once, about 25 MB each and 200 MB together for the normal version.
        std::vector<QImage> parts;
        for (const Grade& grade : dayGrades)
            parts.push_back(graded(*image, grade));
        // For the id snow this gives wheel-snow-day and wheel-snow-day-normal. list puts the same
        // names together from its own suffixes, so the two have to agree.
        const QString name = u"wheel-%1-day%2"_s.arg(id, suffix);
        const QImage preview = parts[middayIndex].scaledToWidth(
            previewWidth * size.width() / normalSize.width(), Qt::SmoothTransformation);
        // A failed picture skips its preview and ends the run with 1. Files finished before it,
        // such as those of the wide version, stay in place.
        if (!writeHeif(parts, QDir(folder).filePath(name + u".heic"_s))
            || !writeJpeg(preview, QDir(folder).filePath(u"preview-"_s + name + u".heic"_s)))
            return 1;
    }
    return 0;
}

int paint(const QString& id, const QString& folder)
{
    for (const auto& [size, suffix] : {std::pair{wideSize, u""_s}, std::pair{normalSize, u"-normal"_s}}) {
        const std::optional<QImage> image = painted(id, size);
        if (!image)
            return 1;
        const QString name = u"wheel-%1%2"_s.arg(id, suffix);
        // The preview is scaled from the finished picture and not painted small, because stars,
        // flakes and strokes are measured in pixels and would look far too large in a small
        // painting.
        const QImage preview
            = image->scaledToWidth(previewWidth * size.width() / normalSize.width(), Qt::SmoothTransformation);
        if (!writeJpeg(*image, QDir(folder).filePath(name + u".jpg"_s))
            || !writeJpeg(preview, QDir(folder).filePath(u"preview-"_s + name + u".heic"_s)))
            return 1;
    }
    return 0;
}

// Size and sum of a file, as the catalogue lists them.
std::optional<QJsonObject> listing(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(u"cannot read %1"_s.arg(path));
        return std::nullopt;
    }
    // The file is fed to the hash from the device, so it need not be loaded whole by this code.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    // JSON numbers are doubles, which hold whole numbers exactly up to 2^53, far beyond the size
    // of these files.
    return QJsonObject{{u"size"_s, double(file.size())}, {u"sha256"_s, QString::fromLatin1(hash.result().toHex())}};
}

int list(const QString& folder, const QString& address, QStringList wallpapers)
{
    // The option counts only in front of the first wallpaper. Farther back it would be taken for a
    // wallpaper's id. The list is passed by value, so it can be removed here.
    const bool withDaylong = !wallpapers.isEmpty() && wallpapers.front() == u"--daylong"_s;
    if (withDaylong)
        wallpapers.removeFirst();
    // Resolving a name replaces whatever follows the last slash. Without the slash added here, a
    // base path of /files would give /wheel-snow.jpg and not /files/wheel-snow.jpg.
    const QUrl base(address.endsWith(u'/') ? address : address + u'/');
    if (!base.isValid() || base.scheme() != u"https"_s) {
        fail(u"the files' address %1 is not an HTTPS address"_s.arg(address));
        return 1;
    }
    const QDir dir(folder);
    QJsonArray entries;
    for (const QString& wallpaper : wallpapers) {
        // The id ends at the first equals sign and the weather is all that follows, further equals
        // signs included. Without any sign the whole argument is the id and the weather is empty.
        const QString id = wallpaper.section(u'=', 0, 0);
        const QString weather = wallpaper.section(u'=', 1);
        QJsonObject files;
        // The order matters: the loop takes the first two entries, or all four with the day-long
        // versions, so those have to stay at the end.
        const std::vector<std::pair<QString, QString>> keys{{u"picture"_s, u".jpg"_s},
            {u"normalPicture"_s, u"-normal.jpg"_s}, {u"daylong"_s, u"-day.heic"_s},
            {u"normalDaylong"_s, u"-day-normal.heic"_s}};
        for (const auto& [key, suffix] : std::span(keys).first(withDaylong ? 4 : 2)) {
            const QString name = u"wheel-%1%2"_s.arg(id, suffix);
            // The name on disk, as paint and daylong write it: wheel-snow-normal.jpg has its
            // preview in preview-wheel-snow-normal.heic.
            const QString previewName = u"preview-"_s + QFileInfo(name).completeBaseName() + u".heic"_s;
            // Both files are read before either is tested, so when both are missing both are
            // reported. One missing file ends the run before any catalogue is written.
            auto file = listing(dir.filePath(name));
            auto preview = listing(dir.filePath(previewName));
            if (!file || !preview)
                return 1;
            file->insert(u"name"_s, name);
            file->insert(u"url"_s, base.resolved(QUrl(name)).toString());
            // The server keeps the preview beside its picture, under the name it has once fetched.
            preview->insert(u"url"_s, base.resolved(QUrl(u"preview-"_s + name)).toString());
            // The object is inserted as a value, so its address has to be filled in before this
            // line. The same holds for the file's own entry below.
            file->insert(u"preview"_s, *preview);
            files.insert(key, *file);
        }
        entries.append(QJsonObject{{u"id"_s, id}, {u"weather"_s, weather}, {u"files"_s, files}});
    }
    QSaveFile out(dir.filePath(u"wallpapers.json"_s));
    const QByteArray json = QJsonDocument(QJsonObject{{u"wallpapers"_s, entries}}).toJson(QJsonDocument::Indented);
    // A short write counts as a failure too. Without the commit the catalogue already in the
    // folder stays as it was.
    if (!out.open(QIODevice::WriteOnly) || out.write(json) != json.size() || !out.commit()) {
        fail(u"cannot write %1"_s.arg(out.fileName()));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Painting needs no display: no text is drawn.
    QCoreApplication app(argc, argv);
    // The first entry is the program's own name, so paint and daylong with their two values make
    // four in all.
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 4 && arguments[1] == u"paint"_s)
        return paint(arguments[2], arguments[3]);
    if (arguments.size() == 4 && arguments[1] == u"daylong"_s)
        return daylong(arguments[2], arguments[3]);
    // Whatever follows the address is passed on, and that may be nothing, in which case the
    // catalogue is written with an empty list.
    if (arguments.size() >= 4 && arguments[1] == u"list"_s)
        return list(arguments[2], arguments[3], arguments.mid(4));
    fail(u"usage: paint <id> <folder> | daylong <id> <folder> | list <folder> <files address> <id>=<weather>..."_s);
    // A wrong call ends with 2, while work that was started and failed ends with 1, so a build
    // script can tell them apart.
    return 2;
}
