#pragma once

#include "app/layer.h"
#include "friends/records.h"
#include "visitors/train/train.h"

#include <QImage>
#include <vector>

namespace nivola::app {

// What the tray menu's items call on the rest of the program: the snowman fight, Santa, the train, the decoration
// picker, the main window and quitting. The program answers each from the controller that owns it. GUI thread
// only.
class MenuActions {
public:
    virtual ~MenuActions() = default;

    // The snowplough drives along a screen's bottom, once nothing holds the user's attention.
    virtual void sendPlough() = 0;
    // Two snowmen fight, once nothing holds the user's attention; the fight picks its story.
    virtual void sendSnowmen() = 0;
    // The yeti comes for a snowman, or to chop down a tree, once nothing holds the user's attention.
    virtual void sendYeti() = 0;
    // Two or three elves build a snowman, once nothing holds the user's attention.
    virtual void sendElves() = 0;
    // Santa flies along the dock's row, once nothing holds the user's attention.
    virtual void sendSanta() = 0;
    // The train passes along the bottom of the screens, once nothing holds the user's attention.
    virtual void sendTrain() = 0;
    // The train called to carry something to a friend, who is chosen in the bubble above it.
    virtual Train::Summons summonTrain() = 0;

    // The strategy game's strip, against the computer, opened or brought back.
    virtual void playComputer() = 0;
    // Where a train or a match invitation can go: the friends, their computers and the user's
    // other computers, in the friends service's order.
    virtual std::vector<friends::Friend> friendDestinations() = 0;
    // Invites a friend to a match, after the player has a name.
    virtual void playFriend(const friends::Friend& friendEntry) = 0;
    // Looks for a random player, after the player has a name.
    virtual void playStranger() = 0;

    // The decoration picker, which the "Decorate" item opens and closes; its icon is the red
    // bauble decoration, a null image before the launch made the picker.
    virtual bool decoratePickerOpen() const = 0;
    virtual void openDecoratePicker() = 0;
    virtual void closeDecoratePicker() = 0;
    virtual QImage decorateIcon() const = 0;

    // The main window opened, or brought back, and brought forward.
    virtual void openMainWindow() = 0;
    // The main window on its friends tab.
    virtual void openFriends() = 0;
    // A short note to the user, under `title`, of why an item cannot do its work now.
    virtual void tell(const QString& title, const QString& note) = 0;
    virtual void quit() = 0;
};

} // namespace nivola::app
