#include "desk/dress_cards.h"
#include "desk/layer.h"
#include "desk/snowball_panel.h"
#include "desk/snowballs.h"
#include "platform/global_pointer.h"

#include <QPointer>
#include <algorithm>

namespace nivola::desk {

using namespace Qt::StringLiterals;

namespace {

// A pressed snowman starts being dragged once the pointer moved this far (points).
constexpr double dressDragStart = 4;
// A ball let go faster than this is thrown, and flies no faster than the cap.
constexpr double throwSpeed = 500;
constexpr double throwSpeedCap = 1500;
// A ball dropped slowly lands on a free ball whose centre is within this share of the dropped
// radius, plus its own radius, aside.
constexpr double dropReach = 0.4;

} // namespace

void Snowballs::press(int id)
{
    // Where the press is: a press that comes with the pointer's move onto the ball finds the
    // last frame's reading still elsewhere.
    if (const std::optional<GlobalPointer> now = globalPointer(m_services.input, m_space))
        m_world.pointer = Vec2d{now->position.x(), now->position.y()};
    if (!m_world.pointer)
        return;
    m_pressedToDress.reset();
    Ball* ball = m_world.find(id);
    // A snowman riding the train stays aboard.
    if (!ball || ball->gone || ball->carried)
        return;
    if (m_world.stack(*ball).size() >= SnowWorld::snowmanBalls) {
        m_pressedToDress = Press{id, *m_world.pointer};
        raiseStack(*ball);
        return;
    }
    startDrag(*ball);
}

void Snowballs::startPressedDrag()
{
    if (!m_pressedToDress || m_world.dragged || !m_world.pointer
        || length(*m_world.pointer - m_pressedToDress->at) < dressDragStart)
        return;
    const int id = m_pressedToDress->id;
    m_pressedToDress.reset();
    Ball* ball = m_world.find(id);
    if (ball && !ball->gone)
        startDrag(*ball);
}

void Snowballs::startDrag(Ball& ball)
{
    if (!m_world.pointer)
        return;
    m_world.dragged = SnowWorld::Drag{ball.id, ball.center - *m_world.pointer};
    // The balls on it stay on it and come along.
    ball.support.reset();
    ball.velocity = {};
    ball.thrown = false;
    m_world.raise(ball, m_world.ballsAbove());
    grabbing(ball.id, true);
}

void Snowballs::release()
{
    if (m_pressedToDress && !m_world.dragged) {
        const int id = m_pressedToDress->id;
        m_pressedToDress.reset();
        const Ball* ball = m_world.find(id);
        if (ball && !ball->gone) {
            const Ball& base = *m_world.stack(*ball).front();
            // A snowman clicked while the train waits for something to carry goes aboard.
            if (picker && picker(base.id))
                return;
            openCard(base.id);
            raiseStack(base);
        }
        return;
    }
    if (m_world.dragged)
        endDrag();
}

void Snowballs::endDrag()
{
    Ball* ball = m_world.find(m_world.dragged->id);
    grabbing(m_world.dragged->id, false);
    m_world.dragged.reset();
    if (!ball)
        return;
    const double speed = length(ball->velocity);
    if (speed > throwSpeedCap)
        ball->velocity = ball->velocity * (throwSpeedCap / speed);
    if (speed > throwSpeed) {
        ball->thrown = true;
        capture(u"snowball thrown"_s, {{u"radius"_s, int(ball->radius)}, {u"speed"_s, int(speed)}});
        return;
    }
    // A snowman let go where it cannot stand, or so high that it would melt landing, is set down
    // where it can: the user's snowman is never lost to where it was put.
    if (!dropOnBall(*ball))
        m_world.setDown(*ball);
}

// A ball let go slowly over a free ball is put on top of it: it comes down the last point and
// lands there.
bool Snowballs::dropOnBall(Ball& ball)
{
    const BallsAbove above = m_world.ballsAbove();
    const Ball* receiver = nullptr;
    for (const Ball& other : m_world.balls) {
        if (&other == &ball || other.gone || other.center.y >= ball.center.y || above.carries(other.id)
            || m_world.restsOn(other, ball.id)
            || std::abs(other.center.x - ball.center.x) > dropReach * ball.radius + other.radius)
            continue;
        if (!receiver || other.center.y > receiver->center.y)
            receiver = &other;
    }
    if (!receiver)
        return false;
    ball.center.x = receiver->center.x;
    ball.center.y = std::max(ball.center.y, SnowWorld::restHeight(*receiver, ball.radius) + 1);
    ball.velocity = {};
    return true;
}

void Snowballs::grabbing(int id, bool grabbing)
{
    if (const auto panel = m_panels.find(id); panel != m_panels.end())
        panel->second->setGrabbing(grabbing);
}

void Snowballs::raiseStack(const Ball& ball)
{
    const int base = m_world.stack(ball).front()->id;
    const auto raiseBase = [this, base] {
        if (const Ball* bottom = m_world.find(base); bottom && !bottom->gone)
            m_world.raise(*bottom, m_world.ballsAbove());
    };
    raiseBase();
    // Once more after the press has been handled, which may have raised the pressed panel alone.
    QMetaObject::invokeMethod(this, raiseBase, Qt::QueuedConnection);
}

void Snowballs::openCard(int baseId)
{
    if (!m_services.cards)
        return;
    const bool wasOpen = m_dressedID == baseId;
    closeDressCard();
    // Clicking a snowman whose card is open closes the card.
    if (wasOpen)
        return;
    Ball* base = m_world.find(baseId);
    if (!base)
        return;
    capture(u"snowman card opened"_s, {{u"dressed"_s, base->look.has_value()}});
    // The snowman as it shows: its balls' panels, hats and arms included.
    QRectF snowman;
    for (const Ball* member : m_world.stack(*base))
        snowman |= SnowballPanel::frameFor(*member);
    const auto changed = [self = QPointer(this), baseId](const std::optional<SnowmanLook>& look) {
        Ball* dressed = self ? self->m_world.find(baseId) : nullptr;
        if (!dressed || dressed->gone)
            return;
        dressed->look = look;
        // The new dress is written at the next chance.
        self->m_rememberedAt = 0;
    };
    const auto closing = [self = QPointer(this)] {
        if (self)
            self->closeDressCard();
    };
    std::function<std::optional<QString>()> send;
    if (sender) {
        // The card closes once the train comes for the snowman.
        send = [self = QPointer(this), baseId]() -> std::optional<QString> {
            if (!self || !self->sender)
                return std::nullopt;
            std::optional<QString> why = self->sender(baseId);
            if (!why)
                self->closeDressCard();
            return why;
        };
    }
    m_services.cards->open(base->look, snowman, {changed, send, closing});
    m_dressedID = baseId;
}

void Snowballs::closeDressCard()
{
    if (m_dressedID && m_services.cards)
        m_services.cards->close();
    m_dressedID.reset();
}

} // namespace nivola::desk
