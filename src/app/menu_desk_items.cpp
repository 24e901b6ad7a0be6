// The tray menu's snowman fight, Santa, train visit, train to a friend, decoration, main window and quit items.

#include "app/layer.h"
#include "app/menu_content.h"

#include "app/menu_parts.h"
#include "core/app_settings.h"
#include "core/usage_events.h"
#include "core/visitor_set.h"
#include "play/friend_play.h"

#include <QPainter>
#include <array>

namespace nivola::app {

using namespace Qt::StringLiterals;
using namespace menu_parts;

namespace {

constexpr int decorateIconSize = 16; // points

// The snowplough's schedules in minutes, in the menu's order; 0 is whenever the snow is deep.
constexpr std::array ploughIntervals{0, 5, 15, 30, 60, 120};

// The decoration picker's icon fitted into the menu's square, centred, its aspect kept; made
// once, as soon as the picker can draw it.
QImage decorateIcon(const MenuActions& actions)
{
    // Kept for the whole run and shared by every menu built. It stays null until the picker
    // delivers a picture, and once filled it is not drawn again.
    static QImage icon;
    if (!icon.isNull())
        return icon;
    const QImage source = actions.decorateIcon();
    // A null result is not remembered as final: the next menu built asks the picker again.
    if (source.isNull())
        return icon;
    QImage fitted(decorateIconSize, decorateIconSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so the square is cleared before a picture that may not
    // cover it is drawn.
    fitted.fill(Qt::transparent);
    // A source of 64 by 32 becomes 16 by 8 and is drawn at (0, 4), leaving four clear rows above
    // and below.
    const QSizeF size = QSizeF(source.size()).scaled(decorateIconSize, decorateIconSize, Qt::KeepAspectRatio);
    QPainter painter(&fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(
        QRectF(QPointF((decorateIconSize - size.width()) / 2, (decorateIconSize - size.height()) / 2), size), source);
    // Painting ends before the image is assigned, so that `icon` can share the finished pixels
    // instead of copying an image still being painted on.
    painter.end();
    icon = fitted;
    return icon;
}

} // namespace

MenuItem MenuContent::sendItem(
    const QString& title, const MenuIcon& icon, const QString& clicked, void (MenuActions::*send)()) const
{
    UsageEvents& events = m_events;
    MenuActions& actions = m_actions;
    // The method pointer and the event name are copied into the closure, which runs long after
    // this call has returned. The event goes out before the visitor is asked for, so it counts
    // clicks, not visits that took place.
    return action(title, icon, [&events, &actions, clicked, send] {
        events.capture(menuClicked, {{u"item"_s, clicked}});
        (actions.*send)();
    });
}

MenuItem MenuContent::sendPloughItem() const
{
    const Strings::Menu& menu = texts().menu;
    const Strings::Settings& switches = texts().settings;
    AppSettings& settings = m_settings;
    UsageEvents& events = m_events;
    MenuActions& actions = m_actions;
    // The checks are the settings' now; the clicks read them again when they come.
    const bool away = settings.visitorsAway().contains(Visitor::plough);
    const qint64 every = settings.ploughEvery();

    // "Send now" leaves the schedule alone: it neither changes the interval nor lets a plough that
    // was kept away come by itself.
    std::vector<MenuItem> rows{
        action(menu.sendNow, {},
            [&events, &actions] {
                events.capture(menuClicked, {{u"item"_s, u"send snowplough"_s}});
                actions.sendPlough();
            }),
        section(menu.howOften),
    };
    for (const int minutes : ploughIntervals) {
        // The value 0 and the whole hours have wordings of their own; 5, 15 and 30 go through
        // everyMinutes.
        QString title;
        if (minutes == 0)
            title = menu.whenSnowIsDeep;
        else if (minutes == 60)
            title = menu.everyHour;
        else if (minutes == 120)
            title = menu.everyTwoHours;
        else
            title = menu.everyMinutes(minutes);
        // An interval is checked only while the plough may come by itself. With 15 stored and the
        // plough away, the 15 minute row is unchecked and "only when sent" has the mark instead. A
        // stored interval that is not in the list checks no row.
        rows.push_back(action(checkedTitle(title, !away && every == minutes), {}, [&settings, &events, minutes] {
            events.reportMenuClick(u"plough schedule"_s, QString::number(minutes));
            settings.setPloughEvery(minutes);
            // Choosing an interval lets the plough come by itself again.
            VisitorSet visitorsAway = settings.visitorsAway();
            // The set is read at the click, changed and written back whole, so the other visitors
            // kept away stay as they are.
            visitorsAway.erase(Visitor::plough);
            settings.setVisitorsAway(visitorsAway);
        }));
    }
    // The interval is left untouched, so the stored value survives while the plough is kept away.
    rows.push_back(action(checkedTitle(menu.onlyWhenSent, away), {}, [&settings, &events] {
        events.reportMenuClick(u"plough schedule"_s, u"only when sent"_s);
        VisitorSet visitorsAway = settings.visitorsAway();
        visitorsAway.insert(Visitor::plough);
        settings.setVisitorsAway(visitorsAway);
    }));
    rows.push_back(separator());
    // The last two rows are independent switches, outside the choice of schedule above; each click
    // flips the setting as it is then.
    rows.push_back(action(checkedTitle(switches.ploughSnowmen, settings.ploughSnowmen()), {}, [&settings, &events] {
        events.capture(menuClicked, {{u"item"_s, u"plough snowmen"_s}});
        settings.setPloughSnowmen(!settings.ploughSnowmen());
    }));
    rows.push_back(action(checkedTitle(switches.ploughTheDock, settings.ploughDock()), {}, [&settings, &events] {
        events.capture(menuClicked, {{u"item"_s, u"plough the dock"_s}});
        settings.setPloughDock(!settings.ploughDock());
    }));
    return submenu(menu.sendSnowplough, MenuIcon::named(u"plough"_s, rgb(0.95, 0.55, 0.15)), std::move(rows));
}

MenuItem MenuContent::sendSnowmenItem() const
{
    return sendItem(texts().menu.sendSnowmen, MenuIcon::named(u"snowman"_s, rgb(0.1, 0.66, 0.76)), u"send snowmen"_s,
        &MenuActions::sendSnowmen);
}

MenuItem MenuContent::sendYetiItem() const
{
    return sendItem(texts().menu.sendYeti, MenuIcon::named(u"yeti"_s, rgb(0.55, 0.36, 0.92)), u"send yeti"_s,
        &MenuActions::sendYeti);
}

MenuItem MenuContent::sendElvesItem() const
{
    return sendItem(texts().menu.sendElves, MenuIcon::named(u"elf"_s, rgb(0.13, 0.55, 0.3)), u"send elves"_s,
        &MenuActions::sendElves);
}

MenuItem MenuContent::sendSantaItem() const
{
    return sendItem(texts().menu.sendSanta, MenuIcon::named(u"santa"_s, rgb(0.85, 0.15, 0.2)), u"send santa"_s,
        &MenuActions::sendSanta);
}

MenuItem MenuContent::trainVisitItem() const
{
    // This train just passes by, through sendTrain. The one that carries something to a friend is
    // called with summonTrain in sendTrainItem and shares only the icon.
    return sendItem(texts().menu.trainVisit, MenuIcon::named(u"train"_s, rgb(0.16, 0.66, 0.36)), u"train visit"_s,
        &MenuActions::sendTrain);
}

MenuItem MenuContent::sendTrainItem() const
{
    UsageEvents& events = m_events;
    MenuActions& actions = m_actions;
    const QString title = texts().menu.sendTrain;
    const QString busy = texts().friends.trainBusy;
    // The two texts are captured by value, so a refusal is worded as it was when the menu was
    // built.
    return action(title, MenuIcon::named(u"train"_s, rgb(0.16, 0.66, 0.36)), [&events, &actions, title, busy] {
        events.capture(menuClicked, {{u"item"_s, u"send train"_s}});
        // Nobody to send to: the friends tab shows what to do.
        if (actions.friendDestinations().empty()) {
            actions.openFriends();
            return;
        }
        // The friend is chosen later, in the bubble above the parked train.
        switch (actions.summonTrain()) {
        // The train is on its way and takes over from here, so the menu has nothing more to do.
        case Train::Summons::coming:
            return;
        case Train::Summons::busy:
            // A train already out cannot come now: the user is told why.
            actions.tell(title, busy);
            return;
        case Train::Summons::noSnow:
            // Leaves the switch for the shared ending below, the same friends tab that an empty
            // list leads to.
            break;
        }
        // No train to send: the friends tab shows what to do.
        actions.openFriends();
    });
}

MenuItem MenuContent::gameItem() const
{
    MenuActions& actions = m_actions;
    const auto& game = texts().game;
    // The game reports its own usage event when a match starts.
    std::vector<MenuItem> rows{action(game.againstComputer, MenuIcon(), [&actions] { actions.playComputer(); })};
    std::vector<MenuItem> friendRows;
    // The list is a temporary that lives only as long as the loop, so each closure keeps its own
    // copy of the friend. Names and online dots are those of building time.
    for (const Friend& entry : actions.friendDestinations()) {
        friendRows.push_back(action(entry.name, MenuIcon::picture(FriendPlay::onlineDot(entry.online, systemGrey(), 2)),
            [&actions, entry] { actions.playFriend(entry); }));
    }
    // Without friends the submenu gets one row that leads to the friends tab, so it is never
    // empty.
    if (friendRows.empty())
        friendRows.push_back(action(game.noFriends, MenuIcon(), [&actions] { actions.openFriends(); }));
    rows.push_back(submenu(game.againstFriend, MenuIcon(), std::move(friendRows)));
    rows.push_back(action(game.randomPlayer, MenuIcon(), [&actions] { actions.playStranger(); }));
    return submenu(game.playGame, MenuIcon::named(u"game"_s, rgb(0.85, 0.15, 0.2)), std::move(rows));
}

MenuItem MenuContent::decorateItem() const
{
    UsageEvents& events = m_events;
    MenuActions& actions = m_actions;
    const QImage icon = decorateIcon(actions);
    // Until the picker can supply its picture, the item goes without an icon. Whether the picker
    // is open is asked at the click, since that may change after the menu is built.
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
    // Marks the item for the quit shortcut; the flag is set afterwards because action() takes only
    // a title, an icon and a closure here. The click itself reports no usage event.
    item.quitShortcut = true;
    return item;
}

} // namespace nivola::app
