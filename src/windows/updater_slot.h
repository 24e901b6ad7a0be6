#pragma once

#include "windows/layer.h"
#include "windows/update_button.h"

#include <QObject>
#include <functional>

namespace nivola::windows {

// The self-updater as the main window's update button sees it; the program's shell fills it.
// GUI thread.
class UpdaterSlot : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual UpdateState state() const = 0;
    // Read only while the state is failed.
    virtual UpdateProblem problem() const = 0;
    // Starts a release check; `finished`, unless empty, runs once it has ended, so that whoever
    // asked waits for its own check and not for another one ending.
    virtual void check(std::function<void()> finished) = 0;
    // Installs the staged update and starts the new version.
    virtual void installNow() = 0;

Q_SIGNALS:
    void stateChanged();
};

} // namespace nivola::windows
