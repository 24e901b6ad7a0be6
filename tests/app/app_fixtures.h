#pragma once

#include "app/menu_actions.h"
#include "app/menu_content.h"
#include "app/menu_item.h"
#include "core/core_fixtures.h"
#include "support/layer.h"

#include <QStringList>
#include <vector>

namespace nivola::test {

// The titles of `items`, a separator as "---".
inline QStringList titles(const std::vector<MenuItem>& items)
{
    QStringList result;
    for (const MenuItem& item : items)
        result.append(item.kind == MenuItem::Kind::separator ? QStringLiteral("---") : item.title);
    return result;
}

// The item reached by `path` (titles, outermost first), or nothing.
inline const MenuItem* findItem(const std::vector<MenuItem>& items, const QStringList& path)
{
    const std::vector<MenuItem>* level = &items;
    const MenuItem* found = nullptr;
    for (const QString& title : path) {
        found = nullptr;
        for (const MenuItem& item : *level) {
            if (item.title == title && item.kind != MenuItem::Kind::separator)
                found = &item;
        }
        if (!found)
            return nullptr;
        level = &found->children;
    }
    return found;
}

// Menu actions that record what they were asked to do in `calls`.
class RecordedActions final : public MenuActions {
public:
    void sendSnowmen() override { calls.append(QStringLiteral("snowmen")); }
    void sendPlough() override { calls.append(QStringLiteral("plough")); }
    void sendYeti() override { calls.append(QStringLiteral("yeti")); }
    void sendElves() override { calls.append(QStringLiteral("elves")); }
    void sendSanta() override { calls.append(QStringLiteral("santa")); }
    void sendTrain() override { calls.append(QStringLiteral("train")); }
    Train::Summons summonTrain() override
    {
        calls.append(QStringLiteral("summon train"));
        return summons;
    }
    void playComputer() override { calls.append(QStringLiteral("computer")); }
    std::vector<friends::Friend> friendDestinations() override { return destinations; }
    void playFriend(const friends::Friend& friendEntry) override
    {
        calls.append(QStringLiteral("friend ") + friendEntry.id);
    }
    void playStranger() override { calls.append(QStringLiteral("stranger")); }
    bool decoratePickerOpen() const override { return pickerOpen; }
    void openDecoratePicker() override { pickerOpen = true; }
    void closeDecoratePicker() override { pickerOpen = false; }
    QImage decorateIcon() const override { return {}; }
    void openMainWindow() override { calls.append(QStringLiteral("main window")); }
    void openFriends() override { calls.append(QStringLiteral("friends tab")); }
    void tell(const QString& title, const QString& note) override
    {
        calls.append(QStringLiteral("note ") + title + QStringLiteral(": ") + note);
    }
    void quit() override { calls.append(QStringLiteral("quit")); }

    QStringList calls;
    bool pickerOpen = false;
    std::vector<friends::Friend> destinations; // where a train or an invitation could go
    Train::Summons summons = Train::Summons::coming; // what a called train answers
};

// The menu built from the settings, with actions that record what they were asked to do.
class MenuTest : public SettingsTest {
protected:
    void SetUp() override { launch(); }

    // A relaunch with the settings of a first launch, for the rows of a table.
    void launchFresh()
    {
        launch();
        AppSettings& s = settings();
        s.turnOffEffects();
        s.setHeavySnow(false);
        s.setLightning(true);
        s.setBehindWindows(true);
        s.setThingsBehindWindows(false);
        events().events.clear();
    }

    std::vector<MenuItem> build() { return MenuContent(settings(), events(), actions).items(); }

    // Clicks the item at `path` of a menu built now; false when there is no such item.
    bool click(const QStringList& path)
    {
        const std::vector<MenuItem> items = build();
        const MenuItem* item = findItem(items, path);
        if (!item || !item->run || !item->enabled)
            return false;
        item->run();
        return true;
    }

    // The "item" property of every "menu clicked" event, with ":" and the choice when given.
    QStringList menuClicks()
    {
        QStringList clicks;
        for (const auto& event : events().events) {
            if (event.name != QStringLiteral("menu clicked"))
                continue;
            QString click = event.properties.value(QStringLiteral("item")).toString();
            if (event.properties.contains(QStringLiteral("choice")))
                click += QStringLiteral(":") + event.properties.value(QStringLiteral("choice")).toString();
            clicks.append(click);
        }
        return clicks;
    }

    RecordedActions actions;
    QStringList& calls = actions.calls;
};

} // namespace nivola::test
