#pragma once

#include "desk/layer.h"
#include "desk/saved_stack.h"
#include "desk/snow_world.h"
#include "deskkit/saved_list.h"

#include <vector>

namespace nivola::platform {
class Defaults;
} // namespace nivola::platform

namespace nivola::desk {

// The standing snowmen kept across launches: the list of saved stacks as JSON text, stored as
// data in the user's defaults. The snow world writes it every few seconds, so a write that
// changes nothing costs one encoding and no store. GUI thread only.
class SnowmanMemory {
public:
    static constexpr const char* key = "standingSnowmen";
    // The most stored text read back or written: far beyond any desktop's snowmen, and bounds
    // what a damaged or foreign value can make the program parse.
    static constexpr qsizetype storedLimit = qsizetype(4) * 1024 * 1024;
    // The most balls restored at once: twice what the snow makes, so every snowman the program
    // saved comes back and a foreign list cannot fill the desktop with windows. The stacks after
    // stay stored.
    static constexpr std::size_t mostRestoredBalls = 2 * SnowWorld::mostBalls;

    explicit SnowmanMemory(Defaults& defaults);

    // Stores the list, after the stacks the last read left unrestored, unless that equals what
    // this memory last stored; nothing when it has no JSON form (a number that is not finite) or
    // is larger than storedLimit, nor while an unreadable stored value is kept and there are no
    // stacks.
    void write(const std::vector<SavedStack>& stacks);
    // The stored stacks, up to mostRestoredBalls balls. A stack that cannot be read or cannot
    // stand (see unsoundness) is left out, and the rest kept.
    std::vector<SavedStack> read();
    // Removes the stored list; the next write stores again.
    void forget();

private:
    SavedList m_list;
};

} // namespace nivola::desk
