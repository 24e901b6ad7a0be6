#pragma once

#include "core/layer.h"
#include "core/visitor_set.h"

#include <atomic>

namespace nivola::core {

// Process-wide copies of four settings, for code that holds no reference to the settings
// store. The store writes them when it loads and whenever the setting is assigned; they are
// read on the GUI thread. (The wind's copy, `currentWind`, is in core/wind.h; the language's,
// `currentLanguage`, in core/language_choice.h.)
inline std::atomic<bool> currentThingsBehindWindows{false};
inline std::atomic<VisitorSet> currentVisitorsAway{VisitorSet{}};
inline std::atomic<bool> currentOftenVisits{false};
inline std::atomic<bool> currentAcrossScreens{true};

} // namespace nivola::core
