#include "core/app_settings.h"
#include "desk/layer.h"
#include "desk/snowballs.h"
#include "deskkit/ledge_search.h"
#include "platform/window_owners.h"

#include <algorithm>

namespace nivola::desk {

namespace {

// A stack saved on a dock that does not show up within this time stands on the ground instead.
constexpr double dockWait = 6;

} // namespace

void Snowballs::rememberStacks(double now)
{
    if (now - m_rememberedAt < rememberInterval || m_world.dragged)
        return;
    const bool flying = std::any_of(
        m_world.balls.begin(), m_world.balls.end(), [](const Ball& ball) { return !ball.support.has_value(); });
    // With snowballs off no ball stands, and the stored snowmen stay for when they are on again.
    if (flying || m_world.ledges.empty() || focusHeld() || !m_stashed.empty() || !m_services.settings.snowballs())
        return;
    m_rememberedAt = now;
    const WindowOwners owners = windowOwners(m_services.windows);
    // Those not placed again yet are kept too.
    std::vector<SavedStack> stacks = m_waiting;
    for (const Ball& ball : m_world.balls) {
        if (ball.gone || !ball.support || !ball.support->isLedge())
            continue;
        const LedgeKey& key = ball.support->key;
        const auto ledge = m_world.ledges.find(key);
        if (ledge == m_world.ledges.end())
            continue;
        SavedStack saved;
        saved.screenX = key.screenX;
        saved.screenY = key.screenY;
        saved.across = ball.center.x;
        if (key.id == LedgeKey::groundId) {
            saved.place.value = SavedStack::Place::Ground{};
        } else if (key.id == LedgeKey::dockId) {
            saved.place.value = SavedStack::Place::Dock{};
        } else {
            const auto owner = owners.find(key.id);
            // A window whose owner cannot be told: try again at the next chance.
            if (owner == owners.end())
                return;
            saved.place.value
                = SavedStack::Place::Window{key.id, owner->second, ledge->second.middle, ledge->second.top};
            saved.across -= ledge->second.middle;
        }
        saved.seeds.emplace();
        saved.angles.emplace();
        for (const Ball* member : m_world.stack(ball)) {
            saved.radii.push_back(member->radius);
            saved.seeds->push_back(member->seed);
            saved.angles->push_back(member->angle);
        }
        saved.look = ball.look;
        stacks.push_back(std::move(saved));
    }
    m_memory.write(stacks);
}

std::optional<Ledges::value_type> Snowballs::ledgeForPlace(
    const SavedStack& saved, const WindowOwners& owners, double waited) const
{
    const Ledges& ledges = m_world.ledges;
    if (std::holds_alternative<SavedStack::Place::Dock>(saved.place.value)) {
        const auto dock = ledges.find({saved.screenX, saved.screenY, LedgeKey::dockId});
        if (dock != ledges.end())
            return *dock;
        return waited > dockWait ? groundLedge(ledges, saved.screenX, saved.screenY) : std::nullopt;
    }
    // A stack on a window stands there again whether or not desk things go behind the windows.
    if (const auto* window = std::get_if<SavedStack::Place::Window>(&saved.place.value))
        return windowLedge(ledges, owners, *window);
    return groundLedge(ledges, saved.screenX, saved.screenY);
}

} // namespace nivola::desk
