/*
 * Forwards the update button's calls to the updater and its state signal back to the button,
 * translating the enumerations by number.
 */
#include "app/updates_slot.h"

#include "app/layer.h"
#include "updates/updates.h"

#include <QPointer>

namespace nivola::app {

UpdatesSlot::UpdatesSlot(Updates& updates, QObject* parent)
    : UpdaterSlot(parent)
    , m_updates(updates)
{
    connect(&m_updates, &Updates::stateChanged, this, &UpdaterSlot::stateChanged);
}

// The two enumerations list the same cases in the same order.
UpdateState UpdatesSlot::state() const
{
    return UpdateState(int(m_updates.state()));
}

UpdateProblem UpdatesSlot::problem() const
{
    return UpdateProblem(int(m_updates.problem()));
}

void UpdatesSlot::check(std::function<void()> finished)
{
    // The updater outlives the slot, so a check can end after the slot is gone: the guarded
    // pointer then drops `finished`, and an empty `finished` is skipped.
    m_updates.check().then([self = QPointer(this), finished = std::move(finished)] {
        if (self && finished)
            finished();
    });
}

void UpdatesSlot::installNow()
{
    m_updates.installNow();
}

} // namespace nivola::app
