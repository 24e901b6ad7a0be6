#pragma once

#include "app/layer.h"
#include "windows/updater_slot.h"

namespace nivola::updates {
class Updates;
} // namespace nivola::updates

namespace nivola::app {

// The self-updater as the main window's update button sees it.
class UpdatesSlot final : public UpdaterSlot {
    Q_OBJECT
public:
    // `updates` outlives the slot.
    explicit UpdatesSlot(Updates& updates, QObject* parent = nullptr);

    UpdateState state() const override;
    UpdateProblem problem() const override;
    void check(std::function<void()> finished) override;
    void installNow() override;

private:
    Updates& m_updates;
};

} // namespace nivola::app
