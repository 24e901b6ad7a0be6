#pragma once

#include "core/layer.h"
#include "core/visitor_set.h"

#include <QAnyStringView>

namespace nivola::platform {
class Defaults;
} // namespace nivola::platform

namespace nivola::core {

// How the set of visitors sent away is kept in the user's defaults: the key holds the names of
// every visitor in it but the train, sorted; the train has the Boolean "trainVisits" of its own,
// true while it comes, so a missing "trainVisits" keeps it away. The same calls as StoredForm's.
struct VisitorsAwayForm {
    // The set stored under `key` (unknown names and non-texts skipped; `fallback` when the list
    // is absent or not a list), with the train as "trainVisits" says.
    static VisitorSet read(const Defaults& defaults, QAnyStringView key, const VisitorSet& fallback);
    static void write(Defaults& defaults, QAnyStringView key, const VisitorSet& away);
    // The elves came later than the others: whoever had sent every other visitor away gets them
    // sent away too. Runs once per user ("elvesKnown" records it), before the set is first read.
    static void sendElvesAwayOnce(Defaults& defaults, QAnyStringView key);
};

} // namespace nivola::core
