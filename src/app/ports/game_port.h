#pragma once

#include "app/layer.h"

#include <memory>

namespace nivola::game {
class MatchLink;
class StripChat;
} // namespace nivola::game

namespace nivola::app {

// The strategy game's strip, as the tray menu opens it. GUI thread only.
class GamePort {
public:
    virtual ~GamePort() = default;

    // Brings a hidden strip back, or opens a new one for a match against the computer; nothing
    // while one shows.
    virtual void playComputer() = 0;
    // Closes any strip and opens a new one for an online match played through `link`, with
    // `chat` at its right end; both are kept until the strip is gone.
    virtual void startOnline(std::shared_ptr<game::MatchLink> link, std::unique_ptr<game::StripChat> chat) = 0;
    // Whether a strip is open, shown or hidden behind its tab.
    virtual bool isOpen() const = 0;
    // Closes the open strip; nothing without one.
    virtual void close() = 0;
};

} // namespace nivola::app
