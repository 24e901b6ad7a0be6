// The tray menu's visitor, snowplough, game and window items.

#include "app/menu_content.h"

#include "app/menu_parts.h"
#include "core/app_settings.h"
#include "core/usage_events.h"

#include <QPainter>

namespace nivola {

using namespace Qt::StringLiterals;
using namespace menu_parts;

namespace {

constexpr int decorateIconSize = 16; // points

QColor trainTint()
{
    return rgb(0.16, 0.66, 0.36);
}

// 0 is a schedule of its own and not a length of time, 60 and 120 have wordings in hours, and
// other values go into the minutes text, so 30 becomes everyMinutes(30).
QString ploughIntervalTitle(int minutes)
{
    const Strings::Menu& menu = texts().menu;
    switch (minutes) {
    case 0:
        return menu.whenSnowIsDeep;
    case 60:
        return menu.everyHour;
    case 120:
        return menu.everyTwoHours;
    default:
        return menu.everyMinutes(minutes);
    }
}

// The decoration picker's icon fitted into the menu's square, centred, its aspect kept; made
// once, as soon as the picker can draw it.
QImage decorateIcon(const MenuActions& actions)
{
    // Only a finished icon is kept: while the picker returns a null image this stays null, and the
    // next call asks again.
    static QImage icon;
    if (!icon.isNull())
        return icon;
    const QImage source = actions.decorateIcon();
    if (source.isNull())
        return icon;
    QImage fitted(decorateIconSize, decorateIconSize, QImage::Format_ARGB32_Premultiplied);
    fitted.fill(Qt::transparent);
    // A 40 by 20 source becomes 16 by 8 and is drawn 4 down from the top, with clear bands above
    // and below; a source smaller than the square is enlarged.
    const QSizeF size = QSizeF(source.size()).scaled(decorateIconSize, decorateIconSize, Qt::KeepAspectRatio);
    QPainter painter(&fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(
        QRectF(QPointF((decorateIconSize - size.width()) / 2, (decorateIconSize - size.height()) / 2), size), source);
    painter.end();
    icon = fitted;
    return icon;
}

} // namespace

std::vector<MenuItem> MenuContent::visitorItems() const
{
    const Strings::Menu& menu = texts().menu;
    // The closures take these references and not `this`, so the items need the event and action
    // objects to outlive them, but not this MenuContent.
    UsageEvents& events = m_events;
    MenuActions& actions = m_actions;
    // Makes a click handler that records the event and then calls the given member of the actions.
    // It fits only members without arguments, which is why Santa's row has a closure of its own.
    const auto visitor = [&events, &actions](QString eventItem, void (MenuActions::*send)()) {
        return [&events, &actions, eventItem, send] {
            events.capture(menuClicked, {{u"item"_s, eventItem}});
            (actions.*send)();
        };
    };
    return {
        ploughItem(),
        action(menu.sendSnowmen, MenuIcon::named(u"snowman"_s, rgb(0.1, 0.66, 0.76)),
            visitor(u"send snowmen"_s, &MenuActions::sendSnowmen)),
        action(menu.sendYeti, MenuIcon::named(u"yeti"_s, rgb(0.55, 0.36, 0.92)),
            visitor(u"send yeti"_s, &MenuActions::sendYeti)),
        action(menu.sendElves, MenuIcon::named(u"elf"_s, rgb(0.13, 0.55, 0.3)),
            visitor(u"send elves"_s, &MenuActions::sendElves)),
        action(menu.sendSanta, MenuIcon::named(u"santa"_s, rgb(0.85, 0.15, 0.2)),
            [&events, &actions] {
                events.capture(menuClicked, {{u"item"_s, u"send santa"_s}});
                actions.sendSanta(true);
            }),
        action(menu.trainVisit, MenuIcon::named(u"train"_s, trainTint()),
            visitor(u"train visit"_s, &MenuActions::sendTrain)),
        trainToFriendItem(),
    };
}

// Builds the snowplough submenu: send now, the schedule, then two switches. The schedule lives in
// two settings, the interval and the plough's place in the set of visitors that are away, and the
// rows change them so that the two never contradict each other. The ticks are worked out here, so
// a later change shows only when the item is built again.
MenuItem MenuContent::ploughItem() const
{
    const Strings& t = texts();
    AppSettings& settings = m_settings;
    UsageEvents& events = m_events;
    MenuActions& actions = m_actions;
    const bool away = settings.visitorsAway().contains(Visitor::plough);

    std::vector<MenuItem> rows;
    rows.push_back(action(t.menu.sendNow, {}, [&events, &actions] {
        events.capture(menuClicked, {{u"item"_s, u"send snowplough"_s}});
        actions.sendPlough();
    }));
    rows.push_back(section(t.menu.howOften));
    for (int minutes : ploughIntervals) {
        // With 60 stored and the plough away, no interval is ticked, only the last row of the
        // schedule. A stored interval that is not among `ploughIntervals` leaves them all unticked
        // too.
        const bool checked = !away && settings.ploughEvery() == minutes;
        rows.push_back(action(checkedTitle(ploughIntervalTitle(minutes), checked), {}, [&settings, &events, minutes] {
            events.reportMenuClick(u"plough schedule"_s, QString::number(minutes));
            settings.setPloughEvery(minutes);
            // The set is read at the click and not when the row was built, so that changes made to
            // other visitors in between are kept.
            VisitorSet visitors = settings.visitorsAway();
            visitors.erase(Visitor::plough);
            settings.setVisitorsAway(visitors);
        }));
    }
    rows.push_back(action(checkedTitle(t.menu.onlyWhenSent, away), {}, [&settings, &events] {
        events.reportMenuClick(u"plough schedule"_s, u"only when sent"_s);
        // Only the away set changes; the stored interval stays as it was.
        VisitorSet visitors = settings.visitorsAway();
        visitors.insert(Visitor::plough);
        settings.setVisitorsAway(visitors);
    }));
    rows.push_back(separator());
    rows.push_back(action(checkedTitle(t.settings.ploughSnowmen, settings.ploughSnowmen()), {}, [&settings, &events] {
        events.capture(menuClicked, {{u"item"_s, u"plough snowmen"_s}});
        // Flips the value found at the click, which may differ from the one the row's tick was
        // built with.
        settings.setPloughSnowmen(!settings.ploughSnowmen());
    }));
    rows.push_back(action(checkedTitle(t.settings.ploughTheDock, settings.ploughDock()), {}, [&settings, &events] {
        events.capture(menuClicked, {{u"item"_s, u"plough the dock"_s}});
        settings.setPloughDock(!settings.ploughDock());
    }));
    return submenu(t.menu.sendSnowplough, MenuIcon::named(u"plough"_s, rgb(0.95, 0.55, 0.15)), std::move(rows));
}

// The destinations are tested first, so with none of them summonTrain is not called at all. A
// result other than noSnow ends the click; no destinations or no snow go on to the window, which
// is opened before its friends tab.
MenuItem MenuContent::trainToFriendItem() const
{
    UsageEvents& events = m_events;
    MenuActions& actions = m_actions;
    return action(texts().menu.sendTrain, MenuIcon::named(u"train"_s, trainTint()), [&events, &actions] {
        events.capture(menuClicked, {{u"item"_s, u"send train"_s}});
        // The friend is chosen later, in the bubble over the parked train.
        if (!actions.destinations().empty() && actions.summonTrain(std::nullopt) != Train::Summons::noSnow)
            return;
        // Nobody to send to, or no snow for the train: the friends tab explains.
        actions.openMainWindow();
        actions.openFriends();
    });
}

std::vector<MenuItem> MenuContent::playItems() const
{
    return {gameItem(), decorateItem()};
}

MenuItem MenuContent::gameItem() const
{
    const Strings::Game& game = texts().game;
    MenuActions& actions = m_actions;

    std::vector<MenuItem> friends;
    for (const Friend& destination : actions.destinations()) {
        // The closure keeps a copy of the friend, since the loop's reference is gone by the time
        // the row is clicked. The online mark is that of the moment of building.
        friends.push_back(action(destination.name, MenuIcon::friendDot(destination.online),
            [&actions, destination] { actions.playFriend(destination); }));
    }
    // Keeps the submenu from being empty: its single row leads to the friends tab.
    if (friends.empty()) {
        friends.push_back(action(game.noFriends, {}, [&actions] {
            actions.openMainWindow();
            actions.openFriends();
        }));
    }

    std::vector<MenuItem> rows;
    rows.push_back(action(game.againstComputer, {}, [&actions] { actions.playComputer(); }));
    rows.push_back(submenu(game.againstFriend, {}, std::move(friends)));
    rows.push_back(action(game.randomPlayer, {}, [&actions] { actions.playStranger(); }));
    return submenu(game.playGame, MenuIcon::named(u"game"_s, rgb(0.85, 0.15, 0.2)), std::move(rows));
}

// The picker is asked for its state at the click, so an item built while it was closed can still
// close it. Until the picker can draw its icon the row has no picture but works the same.
MenuItem MenuContent::decorateItem() const
{
    UsageEvents& events = m_events;
    MenuActions& actions = m_actions;
    const QImage icon = decorateIcon(actions);
    return action(texts().decor.button, icon.isNull() ? MenuIcon() : MenuIcon::picture(icon), [&events, &actions] {
        events.capture(menuClicked, {{u"item"_s, u"decorate"_s}});
        // The item opens the picker, or closes it when it is open.
        if (actions.decoratePickerOpen())
            actions.closeDecoratePicker();
        else
            actions.openDecoratePicker();
    });
}

MenuItem MenuContent::openHomeItem() const
{
    UsageEvents& events = m_events;
    MenuActions& actions = m_actions;
    return action(texts().menu.openNivola, MenuIcon::named(u"home"_s, systemGrey()), [&events, &actions] {
        events.capture(menuClicked, {{u"item"_s, u"open nivola"_s}});
        actions.openMainWindow();
    });
}

MenuItem MenuContent::quitItem() const
{
    MenuActions& actions = m_actions;
    MenuItem item
        = action(texts().menu.quitNivola, MenuIcon::named(u"logout"_s, systemGrey()), [&actions] { actions.quit(); });
    item.quitShortcut = true;
    return item;
}

} // namespace nivola
