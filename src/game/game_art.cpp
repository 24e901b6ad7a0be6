/*
 * Turns a side, an age and a kind into a QImage. For art that comes in stages, stageOf first finds
 * the stage to use, a file name is built from it, and load tries m_pictures, then the file, then
 * drawn. The method named shares that cache but returns nothing when there is no file, so
 * turretLook and turretShot can choose their own substitute. Stages count from 0 and file names
 * from 1, hence the s + 1. The method roof measures a finished picture and keeps its results
 * apart, in m_roofs.
 */
#include "game/game_art.h"

#include "game/game_resources.h"
#include "game/layer.h"
#include "game/scene/node.h"
#include "kit/figure/canvas.h"
#include "kit/figure/figure_path.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace nivola::game {

namespace {

constexpr double pixelsPerPoint = 2;

QColor bodyColor(GameSide side)
{
    return side == GameSide::santa ? QColor::fromRgbF(0.86F, 0.2F, 0.22F) : QColor::fromRgbF(0.32F, 0.22F, 0.38F);
}

QColor accentColor(GameSide side)
{
    return side == GameSide::santa ? QColor::fromRgbF(1, 1, 1) : QColor::fromRgbF(0.98F, 0.55F, 0.16F);
}

// Cycles through five colours. A C++ remainder keeps the sign of age, so 5 is added before the
// second one: -1 stays -1, becomes 4 and picks the last colour.
QColor ageColor(int age)
{
    static const std::array<QColor, 5> colors{QColor::fromRgbF(0.92F, 0.96F, 1.0F),
        QColor::fromRgbF(0.62F, 0.84F, 1.0F), QColor::fromRgbF(0.86F, 0.68F, 1.0F), QColor::fromRgbF(0.7F, 1.0F, 0.8F),
        QColor::fromRgbF(1.0F, 0.86F, 0.5F)};
    return colors[std::size_t(((age % 5) + 5) % 5)];
}

// One line of heavy text placed from its ink bounds in the box; mirrored back for krampus, whose
// pictures the scene mirrors. Its size in pixels is the canvas's points, so the ink is measured
// at the size it is drawn.
void label(kit::Canvas& canvas, const QString& text, double size, const QColor& color, const QRectF& box, GameSide side)
{
    const QFont font = sceneFont(size, QFont::Black);
    QPainterPath ink;
    ink.addText(0, 0, font, text);
    const QRectF bounds = ink.boundingRect();
    const QPointF at(box.center().x() - bounds.width() / 2, box.center().y() - bounds.height() / 2 + 2);
    canvas.save();
    // Moving by twice the centre and then flipping sends x to 2c - x, so the middle of the box
    // stays put: with the centre at 24, x = 20 lands on 28.
    if (side == GameSide::krampus) {
        canvas.translate(2 * box.center().x(), 0);
        canvas.scale(-1, 1);
    }
    canvas.setFillColor(color);
    canvas.drawText(text, at, font);
    canvas.restore();
}

void paintUnit(kit::Canvas& canvas, GameSide side, int age, UnitKind kind, bool attacking, double w, double h)
{
    // An attacking body shifts 3 points left to make room for the arm. At a width of 40 a melee
    // body starts at 1.4 instead of 4.4, and the arm runs from 28.6 to 39, one point short of the
    // edge.
    const double lean = attacking ? 3 : 0;
    const double bw = (kind == UnitKind::heavy ? 0.82 : 0.78) * w;
    const double x0 = (w - bw) / 2 - lean;
    const double bh = 0.86 * h;
    const QRectF body(x0, 1, bw, bh);
    canvas.fill(kit::FigurePath::roundedRect(body, 0.32 * bw), bodyColor(side));
    canvas.fill(kit::FigurePath::rect({x0 + 3, 1 + 0.36 * bh, bw - 6, 5}), ageColor(age));
    canvas.fill(kit::FigurePath::ellipse({x0 + bw - 12, 1 + bh - 15, 8, 8}), accentColor(side));
    canvas.fill(kit::FigurePath::ellipse({x0 + bw - 8, 1 + bh - 12, 3.5, 3.5}), QColor::fromRgbF(0.1F, 0.1F, 0.14F));
    if (attacking)
        canvas.fill(kit::FigurePath::rect({x0 + bw - 4, 1 + bh / 2, w - (x0 + bw) + 3, 5}), accentColor(side));
    // Indexed by the numeric value of kind, as the words in unitWord are, so both lists must
    // follow the order of UnitKind.
    static const std::array<QString, 3> letters{QStringLiteral("M"), QStringLiteral("R"), QStringLiteral("H")};
    label(canvas, letters[std::size_t(kind)] + QString::number(age + 1), 11, accentColor(side), body, side);
}

void paintOwner(kit::Canvas& canvas, GameSide side, bool cheering, double w, double h)
{
    canvas.fill(kit::FigurePath::roundedRect({6, 0, w - 12, 0.7 * h}, 12), bodyColor(side));
    canvas.fill(kit::FigurePath::ellipse({10, 0.6 * h, w - 20, w - 20}), QColor::fromRgbF(1.0F, 0.86F, 0.74F));
    canvas.fill(kit::FigurePath::rect({6, 0.3 * h, w - 12, 5}), accentColor(side));
    if (cheering) {
        canvas.fill(kit::FigurePath::rect({0, 0.55 * h, 6, 0.4 * h}), accentColor(side));
        canvas.fill(kit::FigurePath::rect({w - 6, 0.55 * h, 6, 0.4 * h}), accentColor(side));
    }
    label(canvas, side == GameSide::santa ? QStringLiteral("S") : QStringLiteral("K"), 12, accentColor(side),
        {6, 6, w - 12, 16}, side);
}

void paintIgloo(kit::Canvas& canvas, GameSide side, int age, double w, double h)
{
    canvas.save();
    // The ellipse is centred on y = 0, so the clip leaves its upper half as the dome: at h = 140
    // it spans -132 to 132. The restore lifts the clip for the shapes that follow.
    canvas.clipToRect({0, 0, w, h - 8});
    canvas.fill(kit::FigurePath::ellipse({4, 8 - h, w - 8, 2 * h - 16}),
        side == GameSide::santa ? ageColor(age) : QColor::fromRgbF(0.42F, 0.42F, 0.5F));
    canvas.restore();
    for (int i = 1; i <= 4; ++i) {
        canvas.stroke(kit::FigurePath::line({10, h * i / 5}, {w - 10, h * i / 5}),
            QColor::fromRgbF(0.3F, 0.4F, 0.55F, 0.5F), 1.5);
    }
    canvas.fill(
        kit::FigurePath::roundedRect({0.66 * w, 0, 0.2 * w, 0.36 * h}, 0.1 * w), QColor::fromRgbF(0.1F, 0.12F, 0.2F));
    canvas.fill(kit::FigurePath::rect({0.3 * w, 0.82 * h, 0.4 * w, 5}), bodyColor(side));
    label(canvas, QStringLiteral("igloo %1").arg(age + 1), 13, bodyColor(side), {0, 0.4 * h, 0.66 * w, 20}, side);
}

void paintTurret(kit::Canvas& canvas, GameSide side, int age, double w, double h)
{
    canvas.fill(kit::FigurePath::rect({8, 2, w - 16, 0.5 * h}), bodyColor(side));
    canvas.fill(kit::FigurePath::ellipse({10, 0.35 * h, w - 20, 0.45 * h}), ageColor(age));
    canvas.fill(kit::FigurePath::rect({0.5 * w, 0.52 * h, 0.5 * w, 7}), accentColor(side));
    label(canvas, QStringLiteral("T%1").arg(age + 1), 10, accentColor(side), {8, 4, w - 16, 16}, side);
}

} // namespace

QString sideWord(GameSide side)
{
    return side == GameSide::santa ? QStringLiteral("santa") : QStringLiteral("krampus");
}

QString unitWord(UnitKind kind)
{
    static const std::array<QString, 3> words{
        QStringLiteral("melee"), QStringLiteral("ranged"), QStringLiteral("heavy")};
    return words[std::size_t(kind)];
}

QString turretWord(TurretKind kind)
{
    static const std::array<QString, 3> words{
        QStringLiteral("light"), QStringLiteral("medium"), QStringLiteral("heavy")};
    return words[std::size_t(kind)];
}

// The size is in points, so a melee sketch becomes 80 by 112 pixels in drawn. The unit matters
// just for idle and attack. The last return serves values outside the enumerators.
QSizeF GameArt::Sketch::canvas() const
{
    switch (kind) {
    case Kind::idle:
    case Kind::attack:
        return unit == UnitKind::melee ? QSizeF(40, 56) : unit == UnitKind::ranged ? QSizeF(36, 52) : QSizeF(76, 80);
    case Kind::igloo:
        return {180, 140};
    case Kind::turret:
    case Kind::special:
        return {48, 48};
    case Kind::owner:
    case Kind::cheer:
        return {44, 60};
    case Kind::shot:
        return {12, 12};
    }
    return {1, 1};
}

// Keeps a reference and no copy, so resources must outlive this object.
GameArt::GameArt(const GameResources& resources)
    : m_resources(resources)
{
}

std::optional<QString> GameArt::fileURL(const QString& name) const
{
    return m_resources.path(GameResources::spritesFolder, name + QStringLiteral(".png"));
}

// Repeats after three ages, unlike the five of ageColor, so ages 0 and 3 share a tint.
QColor GameArt::ageTint(int age)
{
    switch (((age % 3) + 3) % 3) {
    case 0:
        return QColor::fromRgbF(0.45F, 0.8F, 1.0F);
    case 1:
        return QColor::fromRgbF(1.0F, 0.8F, 0.3F);
    default:
        return QColor::fromRgbF(0.75F, 0.5F, 1.0F);
    }
}

QImage GameArt::tinted(const QImage& image, int age)
{
    if (image.isNull())
        return image;
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&result);
    // SourceAtop scales the colour by the alpha already there, so clear pixels stay clear and the
    // outline is kept. With a tint alpha of 0.38, an opaque white pixel at age 0 gets a red of
    // 0.62 + 0.38 * 0.45, about 0.79.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    QColor tint = ageTint(age);
    tint.setAlphaF(0.38F);
    painter.fillRect(result.rect(), tint);
    return result;
}

QPainterPath GameArt::star(double cx, double cy, double outer, double inner)
{
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        // Ten corners 36 degrees apart, outer and inner in turn: i = 0 lies at (cx, cy + outer), i
        // = 1 on the inner radius at 126 degrees.
        const double angle = (90.0 + 36.0 * i) * std::numbers::pi / 180;
        const double radius = i % 2 == 0 ? outer : inner;
        const QPointF point(cx + radius * std::cos(angle), cy + radius * std::sin(angle));
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

QImage GameArt::drawn(Sketch sketch, GameSide side, int age)
{
    const QSizeF size = sketch.canvas();
    kit::Canvas canvas(size, pixelsPerPoint);
    const double w = size.width();
    const double h = size.height();
    switch (sketch.kind) {
    case Sketch::Kind::idle:
    case Sketch::Kind::attack:
        paintUnit(canvas, side, age, sketch.unit, sketch.kind == Sketch::Kind::attack, w, h);
        break;
    case Sketch::Kind::owner:
    case Sketch::Kind::cheer:
        paintOwner(canvas, side, sketch.kind == Sketch::Kind::cheer, w, h);
        break;
    case Sketch::Kind::igloo:
        paintIgloo(canvas, side, age, w, h);
        break;
    case Sketch::Kind::turret:
        paintTurret(canvas, side, age, w, h);
        break;
    case Sketch::Kind::shot:
        canvas.fill(kit::FigurePath::ellipse({1, 1, w - 2, h - 2}),
            side == GameSide::santa ? QColor(Qt::white) : QColor::fromRgbF(0.15F, 0.13F, 0.15F));
        canvas.setStrokeColor(bodyColor(side));
        canvas.setLineWidth(1.5);
        canvas.strokeEllipse({1.5, 1.5, w - 3, h - 3});
        break;
    case Sketch::Kind::special:
        canvas.fill(kit::FigurePath::fromPath(star(w / 2, h / 2, w / 2 - 1, w / 4.5)), bodyColor(side));
        canvas.fill(kit::FigurePath::ellipse({0.34 * w, 0.34 * h, 0.32 * w, 0.32 * h}), ageColor(age));
        break;
    }
    return canvas.takeImage();
}

int GameArt::stageOf(int age, const std::function<QString(int stage)>& decidingName) const
{
    // Age 2 tries the names numbered 3, 2 and 1, for stages 2, 1 and 0. When none is found, or age
    // is negative, age itself goes back, which the callers treat as art that needs no tint.
    for (int s = age; s >= 0; --s) {
        if (fileURL(decidingName(s + 1)))
            return s;
    }
    return age;
}

QString GameArt::idleName(int stage, GameSide side, UnitKind kind)
{
    return QStringLiteral("%1_%2_%3_idle").arg(sideWord(side)).arg(stage + 1).arg(unitWord(kind));
}

int GameArt::unitStage(int age, GameSide side, UnitKind kind) const
{
    // The number handed over by stageOf is the one in file names, while idleName takes a stage and
    // adds 1 itself, hence n - 1.
    return stageOf(age, [side, kind](int n) { return idleName(n - 1, side, kind); });
}

// The plain turret file decides here for the separate kinds too: turretLook and turretShot look
// for a kind's own file at this one stage.
int GameArt::turretStage(int age, GameSide side) const
{
    return stageOf(age, [side](int n) { return QStringLiteral("%1_turret_%2").arg(sideWord(side)).arg(n); });
}

QImage GameArt::load(const QString& name, int age, int stage, Sketch sketch, GameSide side)
{
    // Keyed by the age asked for and not by the stage, because one file can serve several ages,
    // each with its own tint.
    const auto key = std::make_pair(name, age);
    if (const auto found = m_pictures.find(key); found != m_pictures.end())
        return found->second;
    QImage picture;
    if (const auto path = fileURL(name)) {
        const QImage read(*path);
        if (!read.isNull())
            picture = stage == age ? read.convertToFormat(QImage::Format_ARGB32_Premultiplied) : tinted(read, age);
    }
    // Still null when the file is missing or can't be read. The sketch is cached like a real
    // picture, so a file added later is not noticed for this name and age.
    if (picture.isNull())
        picture = drawn(sketch, side, age);
    m_pictures.emplace(key, picture);
    return picture;
}

QImage GameArt::unit(GameSide side, int age, UnitKind kind, bool attacking)
{
    // The idle file sets the stage for both poses, so a unit keeps its art stage when it attacks.
    // If the attack file is missing at that stage, load draws a sketch and does not try older
    // stages.
    const int s = unitStage(age, side, kind);
    const QString name = QStringLiteral("%1_%2_%3_%4")
                             .arg(sideWord(side))
                             .arg(s + 1)
                             .arg(unitWord(kind), attacking ? QStringLiteral("attack") : QStringLiteral("idle"));
    return load(name, age, s, {attacking ? Sketch::Kind::attack : Sketch::Kind::idle, kind}, side);
}

std::optional<QImage> GameArt::named(const QString& name, int age, int stage)
{
    // Shares its keys with load, so an entry made there under the same name and age is returned
    // here, even a sketch. Failures are not stored, and the next call looks for the file again.
    const auto key = std::make_pair(name, age);
    if (const auto found = m_pictures.find(key); found != m_pictures.end())
        return found->second;
    const auto path = fileURL(name);
    if (!path)
        return std::nullopt;
    const QImage read(*path);
    if (read.isNull())
        return std::nullopt;
    QImage picture = stage == age ? read.convertToFormat(QImage::Format_ARGB32_Premultiplied) : tinted(read, age);
    m_pictures.emplace(key, picture);
    return picture;
}

QImage GameArt::staged(int age, Sketch sketch, GameSide side, const QString& piece)
{
    // With santa_igloo_1 as the sole igloo file, age 1 gives s = 0, and load receives that name
    // with stage 0 and tints it for age 1.
    const auto nameFor = [side, &piece](int n) { return sideWord(side) + piece + QString::number(n); };
    const int s = stageOf(age, nameFor);
    return load(nameFor(s + 1), age, s, sketch, side);
}

QImage GameArt::igloo(int age, GameSide side)
{
    return staged(age, {Sketch::Kind::igloo}, side, QStringLiteral("_igloo_"));
}

QImage GameArt::turret(int age, GameSide side)
{
    return staged(age, {Sketch::Kind::turret}, side, QStringLiteral("_turret_"));
}

QImage GameArt::special(int age, GameSide side)
{
    return staged(age, {Sketch::Kind::special}, side, QStringLiteral("_special_"));
}

QImage GameArt::shot(int age, GameSide side, bool fromTurret)
{
    const auto nameFor = [side, fromTurret](int n) {
        return fromTurret ? QStringLiteral("%1_turret_%2_shot").arg(sideWord(side)).arg(n)
                          : QStringLiteral("%1_%2_ranged_shot").arg(sideWord(side)).arg(n);
    };
    const int s = stageOf(age, nameFor);
    return load(nameFor(s + 1), age, s, {Sketch::Kind::shot}, side);
}

GameArt::TurretLook GameArt::turretLook(GameSide side, int age, TurretKind kind)
{
    const int s = turretStage(age, side);
    const QString name = QStringLiteral("%1_turret_%2_%3").arg(sideWord(side)).arg(s + 1).arg(turretWord(kind));
    if (auto picture = named(name, age, s))
        return {*picture, std::nullopt, 1.0};
    // The plain turret stands in for a kind without a file. Colour and scale tell the kinds apart,
    // and they are returned beside the picture, not painted into it.
    switch (kind) {
    case TurretKind::light:
        return {turret(age, side), QColor::fromRgbF(0.6F, 0.85F, 1.0F), 0.78};
    case TurretKind::medium:
        return {turret(age, side), std::nullopt, 1.0};
    case TurretKind::heavy:
        return {turret(age, side), QColor::fromRgbF(0.25F, 0.2F, 0.3F), 1.25};
    }
    return {turret(age, side), std::nullopt, 1.0};
}

std::pair<QImage, double> GameArt::turretShot(GameSide side, int age, TurretKind kind)
{
    const int s = turretStage(age, side);
    const QString name = QStringLiteral("%1_turret_%2_%3_shot").arg(sideWord(side)).arg(s + 1).arg(turretWord(kind));
    if (auto picture = named(name, age, s))
        return {*picture, 1.0};
    static constexpr std::array<double, 3> scales{0.8, 1.0, 1.5};
    return {shot(age, side, true), scales[std::size_t(kind)]};
}

QImage GameArt::owner(GameSide side, bool cheering)
{
    const QString name = sideWord(side) + (cheering ? QStringLiteral("_owner_cheer") : QStringLiteral("_owner_idle"));
    // Passing 0 for both age and stage keeps the picture untinted, with one cache entry per side
    // and pose.
    return load(name, 0, 0, {cheering ? Sketch::Kind::cheer : Sketch::Kind::owner}, side);
}

// Traces the outline of the picture: first the height of every column, then the span of columns
// tall enough to count as roof, then four places along it. Copies of a QImage share a cache key
// until one is modified, so pictures kept in m_pictures are measured once.
GameArt::Roof GameArt::roof(const QImage& igloo)
{
    if (const auto found = m_roofs.constFind(igloo.cacheKey()); found != m_roofs.cend())
        return *found;
    const QImage pixels = igloo.convertToFormat(QImage::Format_ARGB32);
    const int width = pixels.width();
    const int height = pixels.height();
    std::vector<int> tops(std::size_t(std::max(width, 0)), 0);
    for (int x = 0; x < width; ++x) {
        bool met = false;
        int gap = 0;
        // Climbs from the bottom, storing the highest solid pixel as a distance from the lower
        // edge. Five clear pixels in a row end the climb, so parts floating higher are ignored and
        // smaller gaps are bridged. At height 100, with row 40 solid and rows 39 to 35 clear, the
        // top is 60.
        for (int row = height - 1; row >= 0; --row) {
            if (qAlpha(pixels.pixel(x, row)) >= 129) {
                tops[std::size_t(x)] = height - row;
                gap = 0;
                met = true;
            } else if (met && ++gap >= 5) {
                break;
            }
        }
    }
    const int maxTop = tops.empty() ? height : *std::max_element(tops.begin(), tops.end());
    // Roof columns must rise above two fifths of the highest one: 264 gives 105 in whole numbers.
    // In a fully clear picture no column exceeds 0, so left stays -1 and the fixed seats below are
    // used.
    const int threshold = (2 * maxTop) / 5;
    int left = -1;
    int right = -1;
    for (int x = 0; x < width; ++x) {
        if (tops[std::size_t(x)] > threshold) {
            if (left < 0)
                left = x;
            right = x;
        }
    }
    Roof roof;
    if (left < 0 || left >= right) {
        roof.seats = {{{0.4, 0.66}, {0.6, 0.66}, {0.2, 0.5}, {0.8, 0.5}}};
        roof.turret = 0.3;
    } else {
        roof.turret = 0.3 * maxTop / height;
        // A seat takes the lowest top within this distance on either side, so a narrow spike does
        // not lift it above the roof around it. A maxTop of 264 gives 23 columns each way.
        const int window = std::max(4, int(0.09 * maxTop));
        // Inner pair first, then the outer pair. With left 50, right 310 and width 360, the first
        // seat is at column 50 + 98 = 148, an x of 0.41.
        const std::array<double, 4> fractions{0.38, 0.62, 0.14, 0.86};
        for (std::size_t i = 0; i < 4; ++i) {
            const int column = left + int(fractions[i] * (right - left));
            int top = tops[std::size_t(column)];
            for (int x = std::max(0, column - window); x <= std::min(column + window, width - 1); ++x)
                top = std::min(top, tops[std::size_t(x)]);
            roof.seats[i] = {double(column) / width, double(top) / height};
        }
    }
    m_roofs.insert(igloo.cacheKey(), roof);
    return roof;
}

} // namespace nivola::game
