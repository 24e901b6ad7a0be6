#pragma once

#include <QString>
#include <functional>

namespace nivola {

// The program's updater. Its own code fills the delegate's connection point; until then the
// program neither looks for updates nor installs one. GUI thread only.
class Updates {
public:
    virtual ~Updates() = default;

    // What tells the updater a window of the program is open, so that it does not install then.
    virtual void setWindowOpen(std::function<bool()> windowOpen) = 0;
    // Starts the release checks and the idle check.
    virtual void start() = 0;
    // Installs a downloaded update now, for `reason` ("quit"); whether it did.
    virtual bool install(const QString& reason) = 0;
};

} // namespace nivola
