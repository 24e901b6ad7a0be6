/*
 * Levels are remembered by window address, so an entry must go when its window does.
 */
#include "platform/null_desktop.h"

#include "platform/layer.h"

#include <QWindow>
#include <limits>

namespace nivola::platform {

double NullInputState::secondsSinceLeftRelease() const
{
    // Infinitely long ago, so a test for a recent release fails.
    return std::numeric_limits<double>::infinity();
}

void NullWindowLevels::setLevel(QWindow& window, int level)
{
    // Connected once per window; without the removal, a new window at the same address would
    // inherit the level.
    if (!m_levels.contains(&window))
        connect(&window, &QObject::destroyed, this, [this, w = &window] { m_levels.remove(w); });
    m_levels.insert(&window, level);
}

std::optional<int> NullWindowLevels::level(const QWindow& window) const
{
    const auto it = m_levels.find(&window);
    return it == m_levels.end() ? std::nullopt : std::optional(*it);
}

} // namespace nivola::platform
