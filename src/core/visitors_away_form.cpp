/*
 * Splits the set of visitors sent away into a list of names and a Boolean for the train, and joins
 * the two again on reading. `listed` and `writeList` deal with the list alone; `read` and `write`
 * add the train, while `sendElvesAwayOnce` changes the list and leaves the train's Boolean as it
 * is.
 */
#include "core/visitors_away_form.h"

#include "core/layer.h"
#include "platform/defaults.h"

#include <QStringList>
#include <nlohmann/json.hpp>
#include <string>

namespace nivola::core {

namespace {

constexpr auto trainKey = "trainVisits";
constexpr auto elvesKnownKey = "elvesKnown";

VisitorSet listed(const Defaults& defaults, QAnyStringView key, const VisitorSet& fallback)
{
    const auto list = defaults.list(key);
    if (!list)
        return fallback;
    VisitorSet away;
    for (const auto& item : *list) {
        if (!item.is_string())
            continue;
        // A name that matches no visitor is passed over, and the rest of the list still counts.
        if (const auto visitor = caseNamed<Visitor>(QString::fromStdString(item.get<std::string>())))
            away.insert(*visitor);
    }
    return away;
}

void writeList(Defaults& defaults, QAnyStringView key, const VisitorSet& away)
{
    QStringList names;
    for (Visitor visitor : away.members()) {
        if (visitor != Visitor::train)
            names.append(rawValue(visitor));
    }
    // The members come in case order, so santa, snowmen, elves is stored as elves, santa, snowmen.
    names.sort();
    defaults.setTexts(key, names);
}

} // namespace

VisitorSet VisitorsAwayForm::read(const Defaults& defaults, QAnyStringView key, const VisitorSet& fallback)
{
    VisitorSet away = listed(defaults, key, fallback);
    // Only a true "trainVisits" says the train comes.
    if (!defaults.boolean(trainKey).value_or(false))
        away.insert(Visitor::train);
    return away;
}

void VisitorsAwayForm::write(Defaults& defaults, QAnyStringView key, const VisitorSet& away)
{
    writeList(defaults, key, away);
    // Inverted: the set tells who is away, the Boolean who comes.
    defaults.setBoolean(trainKey, !away.contains(Visitor::train));
}

void VisitorsAwayForm::sendElvesAwayOnce(Defaults& defaults, QAnyStringView key)
{
    if (defaults.boolean(elvesKnownKey).value_or(false))
        return;
    // Recorded before the check, so a user who still had some visitor coming is not looked at
    // again later.
    defaults.setBoolean(elvesKnownKey, true);
    // With no stored list nobody counts as away, and the elves come.
    VisitorSet away = listed(defaults, key, VisitorSet());
    // The train is left out of the test because `writeList` never puts it in the list.
    const bool allOthersAway = away.contains(Visitor::santa) && away.contains(Visitor::snowmen)
        && away.contains(Visitor::yeti) && away.contains(Visitor::plough);
    if (allOthersAway) {
        away.insert(Visitor::elves);
        writeList(defaults, key, away);
    }
}

} // namespace nivola::core
