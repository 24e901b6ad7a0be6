/*
 * Turns a JSON rig file and its layer pictures into a figure whose limbs swing. On a cache miss,
 * load has read decode the file, sort the parts by z and gather their pictures in a GameRig.
 * RigFigure hangs those pictures as sprites at their pivots and from then on keeps angles and
 * spins in its own parts. pose sets the joint angles outright, while settle lets them run on from
 * the last angle and spin, so the two can alternate without a jump.
 */
#include "game/game_rig.h"

#include "game/game_art.h"
#include "game/game_resources.h"
#include "game/layer.h"
#include "platform/bounded_json.h"

#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace nivola::game {

namespace {

// Neither a dot nor a slash can match, so a name taken from a rig file cannot lead into another
// folder. An empty name fails too.
bool safeName(const QString& name)
{
    static const QRegularExpression form(QStringLiteral("^[a-z0-9_]+$"));
    return form.match(name).hasMatch();
}

struct FilePart {
    QString name;
    std::vector<double> pivot;
    int z = 0;
};

struct File {
    std::vector<FilePart> parts;
    std::optional<QString> attack;
    std::optional<QString> walk;
};

// The rig file's keys; a missing required key or a wrong type makes the whole file unusable.
std::optional<File> decode(const nlohmann::json& json)
{
    if (!json.is_object())
        return std::nullopt;
    const auto parts = json.find("parts");
    if (parts == json.end() || !parts->is_array())
        return std::nullopt;
    File file;
    for (const auto& key : {"attack", "walk"}) {
        const auto found = json.find(key);
        if (found == json.end())
            continue;
        if (!found->is_string())
            return std::nullopt;
        (std::string(key) == "attack" ? file.attack : file.walk) = QString::fromStdString(found->get<std::string>());
    }
    for (const auto& part : *parts) {
        if (!part.is_object())
            return std::nullopt;
        const auto name = part.find("name");
        const auto pivot = part.find("pivot");
        const auto z = part.find("z");
        if (name == part.end() || !name->is_string() || pivot == part.end() || !pivot->is_array() || z == part.end()
            || !z->is_number_integer())
            return std::nullopt;
        FilePart decoded;
        decoded.name = QString::fromStdString(name->get<std::string>());
        for (const auto& number : *pivot) {
            if (!number.is_number())
                return std::nullopt;
            decoded.pivot.push_back(number.get<double>());
        }
        // Read at 64 bits so the range check comes before the narrowing to int: a z of 3000000000
        // rejects the file instead of wrapping to a negative depth.
        const auto zValue = z->get<std::int64_t>();
        if (zValue < INT32_MIN || zValue > INT32_MAX)
            return std::nullopt;
        decoded.z = int(zValue);
        file.parts.push_back(std::move(decoded));
    }
    return file;
}

} // namespace

std::pair<int, int> opaqueRows(const QImage& image)
{
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    int first = -1;
    int last = -1;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        const bool counts = std::any_of(row, row + pixels.width(), [](QRgb pixel) { return qAlpha(pixel) > 96; });
        if (counts) {
            if (first < 0)
                first = y;
            last = y;
        }
    }
    if (first < 0)
        return {0, pixels.height()};
    return {first, last + 1};
}

QRect opaqueBounds(const QImage& image)
{
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    int left = pixels.width();
    int right = -1;
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            if (qAlpha(row[x]) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            if (top < 0)
                top = y;
            bottom = y;
        }
    }
    if (top < 0)
        return {};
    // A QRect built from two points includes both corners, so columns 2 to 5 give a width of 4 and
    // no + 1 is needed.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

GameRigs::GameRigs(const GameResources& resources, const GameArt& art)
    : m_resources(resources)
    , m_art(art)
{
}

std::optional<GameRig> GameRigs::load(GameSide side, int age, UnitKind kind)
{
    const int stage = m_art.unitStage(age, side, kind);
    const QString name = QStringLiteral("%1_%2_%3_rig").arg(sideWord(side)).arg(stage + 1).arg(unitWord(kind));
    // The stage counts from 0 but file names count from 1. Several ages can share one stage's
    // file: with stage 1 at age 3 the name holds a 2 and the pictures are tinted for 3. The key
    // therefore needs the age beside the name.
    const QString key = name + u'\x1f' + QString::number(age);
    if (const auto found = m_cache.find(key); found != m_cache.end())
        return found->second;
    auto rig = read(name, age, stage == age);
    m_cache.emplace(key, rig);
    return rig;
}

std::optional<GameRig> GameRigs::read(const QString& rigName, int tintAge, bool exact) const
{
    if (!safeName(rigName))
        return std::nullopt;
    const auto path = m_resources.path(GameResources::spritesFolder, rigName + QStringLiteral(".json"));
    if (!path)
        return std::nullopt;
    QFile source(*path);
    if (!source.open(QIODevice::ReadOnly) || source.size() > fileLimit)
        return std::nullopt;
    // One byte more than the limit is asked for, so a file that grew after the size check is still
    // caught: 65536 bytes pass, 65537 do not.
    const QByteArray text = source.read(fileLimit + 1);
    if (text.size() > fileLimit)
        return std::nullopt;
    const auto json = parseJsonOrDiscarded<nlohmann::json>(text);
    if (json.is_discarded())
        return std::nullopt;
    auto file = decode(json);
    if (!file)
        return std::nullopt;
    // The order made here is the drawing order, and parts with equal z must keep the file's order,
    // which a plain sort would not promise.
    std::stable_sort(
        file->parts.begin(), file->parts.end(), [](const FilePart& a, const FilePart& b) { return a.z < b.z; });

    GameRig rig;
    double feet = 0;
    double legs = 0;
    for (const FilePart& part : file->parts) {
        // A part with a bad name or a pivot that isn't two numbers is dropped alone. A missing or
        // unreadable picture further down gives up the whole rig.
        if (part.pivot.size() != 2 || !safeName(part.name))
            continue;
        if (rig.parts.size() >= partLimit)
            break;
        const auto layerPath
            = m_resources.path(GameResources::spritesFolder, rigName + u'_' + part.name + QStringLiteral(".png"));
        if (!layerPath)
            return std::nullopt;
        QImageReader reader(*layerPath);
        // The size is asked for before decoding, so an oversized picture is refused before memory
        // is spent on its pixels. A side of exactly 2048 passes.
        const QSize size = reader.size();
        if (!size.isValid() || size.width() > sideLimit || size.height() > sideLimit)
            return std::nullopt;
        const QImage layer = reader.read();
        if (layer.isNull())
            return std::nullopt;
        rig.canvas = layer.size();
        if (part.name.startsWith(QStringLiteral("leg_"))) {
            // A leg opaque in rows 120 to 179 of a 200-pixel layer gives feet 180 and a leg share
            // of 60 / 200 = 0.3. A leg with no row that counts yields the full height, so feet
            // fall to the canvas's bottom and the share is 1.
            const auto [top, bottom] = opaqueRows(layer);
            feet = std::max(feet, double(bottom));
            legs = std::max(legs, double(bottom - top) / layer.height());
        }
        rig.parts.push_back({part.name,
            exact ? layer.convertToFormat(QImage::Format_ARGB32_Premultiplied) : GameArt::tinted(layer, tintAge),
            QPointF(part.pivot[0], part.pivot[1]), part.z, opaqueBounds(layer)});
    }
    if (rig.parts.empty())
        return std::nullopt;
    rig.feet = feet > 0 ? feet : rig.canvas.height();
    rig.aims = file->attack == QStringLiteral("aim");
    rig.walk = file->walk;
    rig.legs = legs;
    return rig;
}

// The origin lies at the feet, in the middle of the canvas, with y pointing up while picture rows
// count down. A 128 by 256 canvas at height 64 has scale 0.25; with feet at 240, a pivot of (64,
// 200) gets the anchor (0.5, 0.21875) and the position (0, 10). Anchor and position name the same
// point, so a turn leaves the pivot in place.
RigFigure::RigFigure(const GameRig& rig, double height)
    : m_aims(rig.aims)
    , m_walkStyle(rig.walk)
    , m_legs(rig.legs)
{
    const double canvasWidth = rig.canvas.width();
    const double canvasHeight = std::max(1, rig.canvas.height());
    const double scale = height / canvasHeight;
    m_size = {canvasWidth * scale, height};
    m_parts.reserve(rig.parts.size());
    for (std::size_t k = 0; k < rig.parts.size(); ++k) {
        const GameRig::Part& layer = rig.parts[k];
        auto sprite = std::make_unique<SpriteNode>(layer.picture);
        sprite->setSize(m_size);
        sprite->setAnchor({canvasWidth > 0 ? layer.pivot.x() / canvasWidth : 0.5, 1 - layer.pivot.y() / canvasHeight});
        sprite->setPosition({(layer.pivot.x() - canvasWidth / 2) * scale, (rig.feet - layer.pivot.y()) * scale});
        // Depth follows the sorted index, not the file's z, so even 64 parts stay within 0.63 of
        // the figure's own depth.
        sprite->setZPosition(double(k) * 0.01);
        // A limb covers a little of its full canvas; the rest is never drawn.
        sprite->setOpaquePart(layer.opaque);
        SpriteNode* placed = addChild(std::move(sprite));
        // A name given twice turns the later layer, as a name looked up would find it.
        const auto same
            = std::find_if(m_parts.begin(), m_parts.end(), [&](const PosedPart& p) { return p.name == layer.name; });
        if (same != m_parts.end())
            same->node = placed;
        else
            m_parts.push_back({layer.name, placed});
        m_hasLegs = m_hasLegs || layer.name.startsWith(QStringLiteral("leg_"));
    }
    // Must keep the order of the Joint enum, whose values index m_joints; a swapped name would
    // turn the wrong limb.
    static const std::array<QString, jointCount> names{QStringLiteral("body"), QStringLiteral("leg_front"),
        QStringLiteral("leg_back"), QStringLiteral("leg_front_near"), QStringLiteral("leg_back_far"),
        QStringLiteral("leg_front_far"), QStringLiteral("leg_back_near"), QStringLiteral("arm_front"),
        QStringLiteral("arm_back"), QStringLiteral("head")};
    // These pointers lead into m_parts, so they are taken after it is complete, and adding a part
    // later could leave them dangling. A joint the rig lacks stays null and turn passes over it.
    for (std::size_t j = 0; j < jointCount; ++j)
        m_joints[j] = part(names[j]);
}

RigFigure::PosedPart* RigFigure::part(const QString& joint)
{
    const auto found
        = std::find_if(m_parts.begin(), m_parts.end(), [&](const PosedPart& p) { return p.name == joint; });
    return found == m_parts.end() ? nullptr : &*found;
}

const RigFigure::PosedPart* RigFigure::part(const QString& joint) const
{
    const auto found
        = std::find_if(m_parts.begin(), m_parts.end(), [&](const PosedPart& p) { return p.name == joint; });
    return found == m_parts.end() ? nullptr : &*found;
}

SpriteNode* RigFigure::node(const QString& joint) const
{
    const PosedPart* found = part(joint);
    return found ? found->node : nullptr;
}

double RigFigure::angle(const QString& joint) const
{
    const PosedPart* found = part(joint);
    return found ? found->angle : 0;
}

double RigFigure::spin(const QString& joint) const
{
    const PosedPart* found = part(joint);
    return found ? found->spin : 0;
}

void RigFigure::turn(PosedPart& part, double angle)
{
    // The change is taken to have happened within a sixtieth of a second: from 0.10 to 0.15 gives
    // 3 radians a second. settle starts from this spin, so a limb carries its swing on when posing
    // stops.
    part.spin = (angle - part.angle) * 60;
    part.angle = angle;
    part.node->setZRotation(angle);
}

void RigFigure::turn(const QString& joint, double angle)
{
    if (PosedPart* found = part(joint))
        turn(*found, angle);
}

void RigFigure::turn(Joint joint, double angle)
{
    if (PosedPart* found = m_joints[std::size_t(joint)])
        turn(*found, angle);
}

void RigFigure::pose(double walk, double phase, double arm, double head, double breath, bool stomps, bool waddles)
{
    constexpr double squareness = 0.9216685544064713; // tanh 1.6
    // Flattens the sine so that legs linger at the ends of a stride and pass quickly through the
    // middle. Dividing by tanh 1.6 keeps the peaks at 1 and -1; a sine of 0.5 becomes about 0.72.
    const double b = std::tanh(1.6 * std::sin(phase)) / squareness;
    const double d = std::sin(breath * 0.8 * std::numbers::pi);
    const double idle = (1 - walk) * 0.035 * d;
    const double e = (waddles ? 0.31 : 0.44) * walk * b;
    const double armWalk = 0.26 * walk * b;
    // The more the front arm is turned by its own action, the less it swings with the walk: arm
    // 0.1 leaves 0.6 of the swing, and 0.25 or more leaves none.
    const double fade = 1 - std::min(4 * std::abs(arm), 1.0);
    turn(Joint::body, waddles ? 0.07 * walk * b : 0);
    // Two-legged and four-legged rigs go through the same calls, since absent joints are skipped.
    // On four legs the diagonal pairs move together: front near with back far, against front far
    // with back near.
    turn(Joint::legFront, e);
    turn(Joint::legBack, -e);
    turn(Joint::legFrontNear, e);
    turn(Joint::legBackFar, e);
    turn(Joint::legFrontFar, -e);
    turn(Joint::legBackNear, -e);
    // The arms swing against the legs of the same name, front arm back while front leg goes
    // forward. A stomping figure brings its back arm along with the front one.
    turn(Joint::armFront, arm - fade * armWalk + idle);
    turn(Joint::armBack, stomps && arm != 0 ? arm : armWalk - idle);
    turn(Joint::head, 0.05 * walk * std::sin(2 * phase) + head);
}

void RigFigure::settle(double dt)
{
    // A long frame taken whole would fling the joint: from angle 0.5 at rest, a full second would
    // land it at -34.5.
    const double h = std::min(dt, 1.0 / 30);
    for (PosedPart& part : m_parts) {
        // Spin is updated first and the angle then uses the new spin; the other way round the
        // swing would lose less energy or even gain it. From 0.5 at rest, a step of 1/60 gives
        // spin -0.583 and angle 0.490.
        part.spin += (-70 * part.angle - 7 * part.spin) * h;
        part.angle += part.spin * h;
        part.node->setZRotation(part.angle);
    }
}

} // namespace nivola::game
