#pragma once

#include "app/layer.h"

#include <QVariantMap>
#include <optional>

namespace nivola::core {
class AppSettings;
} // namespace nivola::core

namespace nivola::app {

// What the launch tells about itself, sent as "app opened".
struct LaunchFacts {
    bool quiet = false; // a quiet start
    bool atLogin = false; // started with the login
    bool launchAtLogin = false; // launch at login is on
    std::optional<int> decorations; // saved decorations, when the decorations are there
};

// The properties of "app opened": the facts and the user's choices.
QVariantMap launchEventProperties(const AppSettings& settings, const LaunchFacts& facts);

} // namespace nivola::app
