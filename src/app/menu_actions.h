#pragma once

#include <QImage>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace nivola {

// What the train answers when it is called to carry something to a friend.
enum class TrainSummons { coming, busy, noSnow };

// A place a train or a match can go, as the menu shows it: a friend, one of a friend's
// computers, or one of the user's own other computers.
struct FriendPlace {
    QString id;
    QString name;
    bool online = false;
};

// What the tray menu's items call on the rest of the program. The desktop snow world, the
// friends service, the game and the decoration picker fill their parts when they are made; an
// empty action does nothing, as the Parts ask while the snow world is not there yet, and an
// empty `summonTrain` answers noSnow.
struct MenuActions {
    // The desktop snow world's visitors (each reads the snow world when it runs).
    std::function<void()> sendPlough;
    std::function<void(bool toDock)> sendSanta; // the menu passes true: Santa's run along the Dock
    std::function<void()> sendSnowmen; // the fight picks its story
    std::function<void()> sendYeti;
    std::function<void()> sendElves; // the scene picks its ending
    std::function<void()> sendTrain; // a visit of the train
    // Calls the train to carry something to `place`, or to a friend chosen later.
    std::function<TrainSummons(const std::optional<FriendPlace>& place)> summonTrain;

    // The friends service: where a train or a match can go.
    std::function<std::vector<FriendPlace>()> destinations;

    // The game.
    std::function<void()> playComputer;
    std::function<void(const FriendPlace&)> playFriend;
    std::function<void()> playStranger;

    // The decoration picker, which the "Decorate" item opens and closes; its icon is the red
    // bauble decoration, drawn 16 points square.
    std::function<bool()> decoratePickerOpen;
    std::function<void()> openDecoratePicker;
    std::function<void()> closeDecoratePicker;
    std::function<QImage()> decorateIcon;

    // The shell's own: the main window opened and brought forward, its friends tab, quitting.
    std::function<void()> openMainWindow;
    std::function<void()> openFriends;
    std::function<void()> quit;
};

} // namespace nivola
