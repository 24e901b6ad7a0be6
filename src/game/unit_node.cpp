#include "game/unit_node.h"

#include "core/random_source.h"
#include "game/game_art.h"
#include "game/game_rig.h"
#include "game/layer.h"

#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace nivola::game {

namespace {

using kit::TimingCurve;

constexpr double breathRate = 0.8 * std::numbers::pi; // radians a second
// The breath shows a new pose once its sine has moved by this much, an eighth of its swing: a
// tall figure's top then moves by about a third of a point, where each frame's share of a point
// would repaint every standing unit every frame.
constexpr double breathStep = 0.25;
const QString attackKey = QStringLiteral("attack");
const QString poseKey = QStringLiteral("pose");
const QString hurtKey = QStringLiteral("hurt");
const QString flashKey = QStringLiteral("flash");
const QString squashKey = QStringLiteral("squash");
const QString barKey = QStringLiteral("bar");
const QString shakeKey = QStringLiteral("shake");

Action eased(const Action& action, TimingCurve curve)
{
    return action.timed(curve);
}

double ease(double p, UnitNode::Timing mode)
{
    switch (mode) {
    case UnitNode::Timing::easeIn:
        return p * p;
    case UnitNode::Timing::easeOut:
        return 1 - (1 - p) * (1 - p);
    case UnitNode::Timing::easeInEaseOut:
        return p * p * (3 - 2 * p);
    case UnitNode::Timing::linear:
        break;
    }
    return p;
}

// A step of `from` the share `rate` of the way to `to`, there once a step would move it by less
// than a thousandth (of the bar, a point or a radian): the rest would change no pixel, yet repaint
// the unit every frame.
double approach(double from, double to, double rate)
{
    const double next = from + (to - from) * rate;
    return std::abs(to - next) < 0.001 ? to : next;
}

// A soft dot in a ring of clear pixels, which lets it be drawn without an antialiased outline: a
// busy lane draws a couple of hundred of them a frame.
constexpr int puffSide = 32; // pixels of the dot
constexpr int puffRing = 2; // clear pixels round it

QImage makePuffPicture()
{
    QImage picture(puffSide + 2 * puffRing, puffSide + 2 * puffRing, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.translate(puffRing, puffRing);
    painter.scale(2, 2);
    QRadialGradient gradient(QPointF(8, 8), 8);
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(0.3, Qt::white);
    gradient.setColorAt(1, QColor(255, 255, 255, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(QPointF(8, 8), 8, 8);
    return picture;
}

const QImage& puffPicture()
{
    static const QImage picture = makePuffPicture();
    return picture;
}

} // namespace

double UnitNode::height(UnitKind kind)
{
    switch (kind) {
    case UnitKind::melee:
        return 56;
    case UnitKind::ranged:
        return 52;
    case UnitKind::heavy:
        return 80;
    }
    return 56;
}

UnitNode::UnitNode(std::shared_ptr<GameUnit> unit, GameArt& art, GameRigs& rigs, RandomSource& random)
    : m_unit(std::move(unit))
    , m_lastX(m_unit->x)
    , m_travelled(random.uniform(0, 1))
    , m_breath(random.uniform(0, 6))
    , m_shownBreath(m_breath)
{
    const GameSide side = m_unit->side;
    const UnitKind kind = m_unit->kind;
    const int age = m_unit->age;
    m_idle = art.unit(side, age, kind, false);
    m_strike = art.unit(side, age, kind, true);
    const int stage = art.unitStage(age, side, kind);
    const auto pose = [&](const char* word) {
        return art.named(
            QStringLiteral("%1_%2_%3_%4").arg(sideWord(side)).arg(stage + 1).arg(unitWord(kind), word), age, stage);
    };
    for (const char* word : {"walk1", "walk2"}) {
        if (auto picture = pose(word))
            m_walks.push_back(*picture);
    }
    m_windupPose = pose("windup");
    m_hurtPose = pose("hurt");

    const double h = height(kind);
    setXScale(side == GameSide::santa ? 1 : -1);
    m_knock = addChild(std::make_unique<Node>());
    m_jolt = m_knock->addChild(std::make_unique<Node>());
    m_tilt = m_jolt->addChild(std::make_unique<Node>());
    m_step = m_tilt->addChild(std::make_unique<Node>());
    double width = 0;
    if (const auto rig = rigs.load(side, age, kind)) {
        m_figure = m_step->addChild(std::make_unique<RigFigure>(*rig, h));
        width = m_figure->size().width();
    } else {
        auto body = std::make_unique<SpriteNode>(m_idle);
        width = m_idle.height() > 0 ? double(m_idle.width()) * h / m_idle.height() : h;
        body->setSize({width, h});
        body->setAnchor({0.5, 0});
        m_body = m_step->addChild(std::move(body));
    }
    learnGait();
    // The fall turns about the back foot.
    m_tilt->setPosition({-0.28 * width, 0});
    m_step->setPosition({0.28 * width, 0});

    auto bar = std::make_unique<Node>();
    bar->setPosition({0, h + 6});
    bar->setZPosition(50);
    bar->setXScale(xScale());
    bar->setAlpha(0);
    auto back = ShapeNode::roundedRect({-14, -3, 28, 6}, 3);
    back->setFillColor(QColor::fromRgbF(0, 0, 0, 0.55F));
    back->setStrokeColor(QColor::fromRgbF(0, 0, 0, 0.85F));
    back->setLineWidth(1);
    bar->addChild(std::move(back));
    auto crop = std::make_unique<CropNode>();
    QPainterPath mask;
    mask.addRoundedRect({-13, -2, 26, 4}, 2, 2);
    crop->setMask(mask);
    const auto strip = [&crop](QColor color) {
        auto sprite = std::make_unique<SpriteNode>(color, QSizeF(26, 4));
        sprite->setAnchor({0, 0.5});
        sprite->setPosition({-13, 0});
        return crop->addChild(std::move(sprite));
    };
    m_recent = strip(QColor::fromRgbF(1, 0.93F, 0.75F));
    m_health
        = strip(side == GameSide::santa ? QColor::fromRgbF(0.35F, 0.88F, 0.4F) : QColor::fromRgbF(0.96F, 0.26F, 0.26F));
    bar->addChild(std::move(crop));
    m_bar = addChild(std::move(bar));

    Node* figure = shown();
    figure->setScale(0.6);
    figure->setAlpha(0);
    figure->run(Action::group({eased(Action::scaleTo(1, 0.22), TimingCurve::easeOut()), Action::fadeIn(0.15)}));
}

UnitNode::~UnitNode() = default;

Node* UnitNode::shown() const
{
    if (m_figure)
        return m_figure;
    return m_body;
}

std::vector<SpriteNode*> UnitNode::layers() const
{
    std::vector<SpriteNode*> sprites;
    if (!m_figure) {
        sprites.push_back(m_body);
        return sprites;
    }
    for (const auto& child : m_figure->children()) {
        if (auto* sprite = dynamic_cast<SpriteNode*>(child.get()))
            sprites.push_back(sprite);
    }
    return sprites;
}

void UnitNode::show(const QImage& picture)
{
    if (m_body)
        m_body->setPicture(picture);
}

bool UnitNode::twoLegged() const
{
    return m_figure && m_figure->hasLegs() && !m_figure->node(QStringLiteral("leg_front_near"));
}

bool UnitNode::waddles() const
{
    return m_waddles;
}

bool UnitNode::stomps() const
{
    return m_stomps;
}

bool UnitNode::strides() const
{
    return m_strides;
}

void UnitNode::learnGait()
{
    const bool two = twoLegged();
    if (two) {
        const auto& style = m_figure->walkStyle();
        m_waddles
            = style ? *style == QStringLiteral("waddle") : m_unit->kind == UnitKind::melee && m_figure->legs() < 0.2;
    }
    m_stomps = m_unit->kind == UnitKind::heavy && two;
    m_strides = m_unit->kind == UnitKind::melee && two && !m_waddles;
    m_swingsHead = m_unit->kind == UnitKind::heavy && m_figure && m_figure->node(QStringLiteral("head"));
}

std::pair<double, double> UnitNode::stride() const
{
    double rate = 2.6;
    if (waddles())
        rate = 2.2;
    else if (stomps())
        rate = 1.4;
    else if (strides())
        rate = 1.6;
    else if (m_unit->kind == UnitKind::heavy)
        rate = 1.8;
    return {m_unit->stats.speed / rate, rate};
}

std::pair<double, double> UnitNode::armAngles() const
{
    if (m_unit->clubbing)
        return {1.4, -0.3};
    if (m_figure && m_figure->aims())
        return {0.35, 0.1};
    switch (m_unit->kind) {
    case UnitKind::melee:
        return {1.4, -0.3};
    case UnitKind::ranged:
        return {-1.7, 0.8};
    case UnitKind::heavy:
        break;
    }
    if (m_figure && m_figure->node(QStringLiteral("head")))
        return {-0.35, 0.12};
    return {1.3, -0.35};
}

void UnitNode::update(double dt, double x)
{
    if (m_dead) {
        if (m_figure)
            m_figure->settle(dt);
        return;
    }
    const double dx = m_unit->x - m_lastX;
    m_lastX = m_unit->x;
    const auto [length, rate] = stride();
    if (length > 0)
        m_travelled += std::abs(dx) / length;
    const double frac = m_travelled - std::floor(m_travelled);
    const bool moving = dx != 0 && m_unit->walking;

    if (m_windingUp && !m_unit->windup)
        endWindup();

    const bool swapsPictures = m_walks.size() == 2 && !m_acting && !m_figure;
    double q = 0;
    if (moving) {
        const double t = frac < 0.4 ? 1 - frac / 0.4 : (frac - 0.4) / 0.6;
        m_hop = (1 - t * t) * stepLift();
        if (frac < 0.1)
            q = -0.045 * (1 - frac / 0.1);
        else if (frac < 0.3)
            q = 0.03 * std::sin((frac - 0.1) / 0.2 * std::numbers::pi);
        if (waddles())
            q /= 2;
        m_lean = approach(m_lean, walkingLean(), std::min(8 * dt, 1.0));
        if (swapsPictures)
            show(frac < 0.5 ? m_walks[0] : m_walks[1]);
    } else {
        m_hop = approach(m_hop, 0, std::min(12 * dt, 1.0));
        m_lean = approach(m_lean, 0, std::min(6 * dt, 1.0));
        q = breathe(dt);
        if (swapsPictures)
            show(m_idle);
    }
    m_step->setPosition({m_step->position().x(), m_hop});
    m_step->setYScale(1 + q);
    m_step->setXScale(1 - 0.6 * q);
    m_step->setZRotation(m_lean);

    if (m_figure) {
        m_walkWeight = approach(m_walkWeight, moving ? 1.0 : 0.0, std::min(8 * dt, 1.0));
        advanceSwing(dt);
        const bool swingsHead = m_swingsHead;
        m_figure->pose(m_walkWeight, m_travelled * std::numbers::pi, swingsHead ? 0 : m_swing, swingsHead ? m_swing : 0,
            m_shownBreath, stomps(), waddles());
    }

    const double surge = moving ? ((3 - 2 * frac) * frac * frac - frac) * length : 0;
    setPosition({m_unit->side == GameSide::santa ? x + surge : x - surge, position().y()});
    updateBar(dt);
}

double UnitNode::stepLift() const
{
    if (waddles())
        return 1.2;
    if (stomps())
        return 2.6;
    if (strides())
        return 2.2;
    if (m_figure && m_figure->hasLegs())
        return 1.8;
    return m_unit->kind == UnitKind::heavy ? 2.0 : 3.5;
}

double UnitNode::walkingLean() const
{
    if (stomps())
        return -0.06;
    if (strides())
        return -0.05;
    return waddles() ? -0.015 : -0.035;
}

double UnitNode::breathe(double dt)
{
    m_breath += dt;
    if (std::abs(std::sin(m_breath * breathRate) - std::sin(m_shownBreath * breathRate)) >= breathStep)
        m_shownBreath = m_breath;
    return 0.015 * std::sin(m_shownBreath * breathRate);
}

void UnitNode::advanceSwing(double dt)
{
    if (m_swings.empty())
        return;
    const Swing swing = m_swings.front();
    m_swingElapsed += dt;
    const double p = swing.time > 0 ? std::min(m_swingElapsed / swing.time, 1.0) : 1.0;
    m_swing = m_swingFrom + (swing.to - m_swingFrom) * ease(p, swing.mode);
    if (p >= 1) {
        m_swingFrom = swing.to;
        m_swingElapsed = 0;
        m_swings.erase(m_swings.begin());
    }
}

void UnitNode::startSwings(std::vector<Swing> swings)
{
    m_swings = std::move(swings);
    m_swingFrom = m_swing;
    m_swingElapsed = 0;
}

void UnitNode::playWindup()
{
    m_acting = true;
    m_windingUp = true;
    if (m_windupPose && !m_figure)
        show(*m_windupPose);
    const double time = m_unit->stats.windup;
    startSwings({{armAngles().first, time, Timing::easeOut}});
    m_tilt->run(eased(Action::rotateTo(0.105, time), TimingCurve::easeOut()), attackKey);
    const double back = m_unit->kind == UnitKind::ranged ? -2 : -3;
    m_jolt->run(eased(Action::moveTo({back, 0}, time), TimingCurve::easeOut()), attackKey);
}

void UnitNode::endWindup()
{
    m_windingUp = false;
    startSwings({{0, 0.25, Timing::easeInEaseOut}});
    m_jolt->run(eased(Action::moveTo({0, 0}, 0.25), TimingCurve::easeInEaseOut()), attackKey);
    m_tilt->run(eased(Action::rotateTo(0, 0.25), TimingCurve::easeInEaseOut()), attackKey);
    m_acting = false;
    if (!m_figure)
        show(m_idle);
}

void UnitNode::playAttack()
{
    m_windingUp = false;
    m_acting = true;
    if (!m_figure)
        show(m_strike);
    const double strikeAngle = armAngles().second;
    startSwings(
        {{strikeAngle, 0.08, Timing::easeIn}, {strikeAngle, 0.1, Timing::linear}, {0, 0.3, Timing::easeInEaseOut}});
    double lunge = m_unit->kind == UnitKind::heavy ? 12 : 9;
    if (m_unit->kind == UnitKind::ranged && !m_unit->clubbing)
        lunge = 3;
    m_jolt->run(Action::sequence({eased(Action::moveTo({lunge, 0}, 0.08), TimingCurve::easeIn()), Action::wait(0.1),
                    eased(Action::moveTo({0, 0}, 0.3), TimingCurve::easeInEaseOut())}),
        attackKey);
    m_tilt->run(Action::sequence({eased(Action::rotateTo(-0.06, 0.08), TimingCurve::easeIn()), Action::wait(0.1),
                    eased(Action::rotateTo(0, 0.3), TimingCurve::easeInEaseOut())}),
        attackKey);
    // The action dies with the node, so the block never meets a removed one.
    run(Action::sequence({Action::wait(0.22), Action::run([this] { endPose(); })}), poseKey);
}

void UnitNode::endPose()
{
    m_acting = false;
    if (!m_figure)
        show(m_idle);
}

void UnitNode::playHurt(bool heavy)
{
    if (m_dead)
        return;
    double knockBack = heavy ? -6 : -2.5;
    if (m_unit->kind == UnitKind::heavy)
        knockBack = -1;
    m_knock->run(Action::sequence({eased(Action::moveTo({knockBack, 0}, 0.06), TimingCurve::easeOut()),
                     eased(Action::moveTo({0, 0}, 0.25), TimingCurve::easeInEaseOut())}),
        hurtKey);
    for (SpriteNode* sprite : layers()) {
        sprite->setColor(Qt::white);
        sprite->setColorBlendFactor(0.85);
        sprite->run(Action::sequence({Action::wait(0.08), Action::colorize(Qt::white, 0, 0.06)}), flashKey);
    }
    if (m_unit->kind != UnitKind::heavy) {
        shown()->run(Action::sequence({Action::group({eased(Action::scaleXTo(1.04, 0.05), TimingCurve::easeOut()),
                                           eased(Action::scaleYTo(0.94, 0.05), TimingCurve::easeOut())}),
                         Action::group({eased(Action::scaleXTo(1, 0.15), TimingCurve::easeInEaseOut()),
                             eased(Action::scaleYTo(1, 0.15), TimingCurve::easeInEaseOut())})}),
            squashKey);
    }
    if (m_hurtPose && !m_figure && !m_acting) {
        show(*m_hurtPose);
        run(Action::sequence({Action::wait(0.15), Action::run([this] { endPose(); })}), poseKey);
    }
}

void UnitNode::playDeath(std::function<void()> completion)
{
    m_dead = true;
    for (Node* node : {m_knock, m_jolt, m_tilt, m_step, shown()})
        node->removeAllActions();
    removeAction(poseKey);
    if (!m_figure)
        show(m_hurtPose ? *m_hurtPose : m_idle);
    for (SpriteNode* sprite : layers())
        sprite->setColorBlendFactor(0);
    shown()->setScale(1);
    m_step->setPosition({m_step->position().x(), 0});
    m_step->setScale(1);
    m_step->setZRotation(0);
    m_bar->run(eased(Action::fadeOut(0.15), TimingCurve::easeIn()), barKey);
    m_tilt->run(Action::sequence({eased(Action::rotateTo(1.45, 0.55), TimingCurve::easeIn()),
        eased(Action::rotateTo(1.31, 0.09), TimingCurve::easeOut()),
        eased(Action::rotateTo(1.45, 0.11), TimingCurve::easeIn()), Action::wait(0.4),
        Action::run([done = std::move(completion)] {
            if (done)
                done();
        }),
        Action::group({eased(Action::moveBy({0, -8}, 0.35), TimingCurve::easeIn()),
            eased(Action::fadeOut(0.35), TimingCurve::easeIn())})}));
}

void UnitNode::updateBar(double dt)
{
    const double full = m_unit->stats.hp * m_unit->strength;
    double share = full > 0 ? m_unit->hp / full : 0;
    if (!std::isfinite(share) || share < 0)
        share = 0;
    if (m_shownHealth - 0.0001 > share && m_bar->alpha() == 0 && !m_bar->hasAction(barKey))
        m_bar->run(eased(Action::fadeIn(0.15), TimingCurve::easeOut()), barKey);
    // The hold starts with a fresh loss only: held while the light strip is still above the
    // health, it would be renewed every time it ran out and the strip would never follow.
    if (m_recentHealth - 0.0001 > share && m_recentHold <= 0 && share < m_lastShare - 0.0001)
        m_recentHold = 0.4;
    m_lastShare = share;
    m_shownHealth = approach(m_shownHealth, share, std::min(14 * dt, 1.0));
    if (m_recentHold > 0)
        m_recentHold -= dt;
    else
        m_recentHealth = approach(m_recentHealth, m_shownHealth, std::min(5 * dt, 1.0));
    m_health->setXScale(m_shownHealth);
    m_recent->setXScale(std::max(m_recentHealth, m_shownHealth));
}

void UnitNode::setBarLift(double lift)
{
    if (lift == m_barLift)
        return;
    m_bar->setPosition(m_bar->position() + QPointF(0, lift - m_barLift));
    m_barLift = lift;
}

void puff(Node& layer, QColor color, double x, double y, double scale, RandomSource& random)
{
    const bool white = color == QColor(Qt::white);
    for (int i = 0; i < 9; ++i) {
        auto dot = std::make_unique<SpriteNode>(puffPicture());
        const double side = 12 * scale * (puffSide + 2 * puffRing) / puffSide;
        dot->setSize({side, side});
        dot->setColor(color);
        dot->setColorBlendFactor(white ? 0 : 0.6);
        dot->setPosition({x, y});
        dot->setZPosition(40);
        const double angle = i / 9.0 * 2 * std::numbers::pi + random.uniform(-0.3, 0.3);
        const double distance = random.uniform(14, 24) * scale;
        const QPointF by(std::cos(angle) * distance, std::abs(std::sin(angle)) * distance * 0.8);
        dot->run(Action::sequence({Action::group({eased(Action::moveBy(by, 0.45), TimingCurve::easeOut()),
                                       eased(Action::scaleTo(1.8, 0.45), TimingCurve::easeOut()),
                                       eased(Action::fadeOut(0.45), TimingCurve::easeOut())}),
            Action::removeFromParent()}));
        layer.addChild(std::move(dot));
    }
}

void floatText(const QString& text, Node& layer, QColor color, double x, double y)
{
    auto label = std::make_unique<LabelNode>(text, sceneFont(12, QFont::ExtraBold));
    label->setFontColor(color);
    label->setHorizontal(LabelNode::Horizontal::center);
    label->setPosition({x, y});
    label->setZPosition(60);
    label->run(Action::sequence(
        {Action::group({eased(Action::moveBy({0, 22}, 0.9), TimingCurve::easeOut()),
             Action::sequence({Action::wait(0.5), eased(Action::fadeOut(0.4), TimingCurve::easeIn())})}),
            Action::removeFromParent()}));
    layer.addChild(std::move(label));
}

void shake(Node& node, double amount)
{
    if (node.hasAction(shakeKey))
        return;
    node.run(Action::sequence({eased(Action::moveBy({amount, 0}, 0.04), TimingCurve::easeOut()),
                 eased(Action::moveBy({-2 * amount, 0}, 0.07), TimingCurve::easeInEaseOut()),
                 eased(Action::moveBy({amount, 0}, 0.05), TimingCurve::easeIn())}),
        shakeKey);
}

} // namespace nivola::game
