#pragma once

#include "app/ports/desk_world.h"
#include "app/ports/friends.h"

#include <QImage>
#include <optional>
#include <vector>

namespace nivola {

// What the tray menu's items call on the rest of the program: the desk snow world's visitors,
// the friends service, the game, the decoration picker, and the main window and quitting. The
// program answers from the delegate's controllers, each call doing nothing (and `summonTrain`
// answering noSnow) while the part behind it is not there. GUI thread only.
class MenuActions {
public:
    virtual ~MenuActions() = default;

    // The desk snow world's visitors, read from the snow world when they run.
    virtual void sendPlough() = 0;
    virtual void sendSanta(bool toDock) = 0; // the menu passes true: Santa's run along the Dock
    virtual void sendSnowmen() = 0; // the fight picks its story
    virtual void sendYeti() = 0;
    virtual void sendElves() = 0; // the scene picks its ending
    virtual void sendTrain() = 0; // a visit of the train
    // Calls the train to carry something to `destination`, or to a friend chosen later.
    virtual Train::Summons summonTrain(const std::optional<Friend>& destination) = 0;

    // Where a train or a match can go.
    virtual std::vector<Friend> destinations() const = 0;

    // The game.
    virtual void playComputer() = 0;
    virtual void playFriend(const Friend& destination) = 0;
    virtual void playStranger() = 0;

    // The decoration picker, which the "Decorate" item opens and closes; its icon is the red
    // bauble decoration, a null image while there is no picker.
    virtual bool decoratePickerOpen() const = 0;
    virtual void openDecoratePicker() = 0;
    virtual void closeDecoratePicker() = 0;
    virtual QImage decorateIcon() const = 0;

    // The main window opened and brought forward, its friends tab, quitting.
    virtual void openMainWindow() = 0;
    virtual void openFriends() = 0;
    virtual void quit() = 0;
};

} // namespace nivola
