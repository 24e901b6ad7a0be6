#pragma once

#include "deskkit/saved_list.h"
#include "trees/layer.h"
#include "trees/saved_tree.h"

#include <vector>

namespace nivola::platform {
class Defaults;
} // namespace nivola::platform

namespace nivola::trees {

// The standing trees kept across launches: the list of saved trees as JSON text, stored as data
// in the user's defaults. Written every few seconds, so a write that changes nothing costs one
// encoding and no store. GUI thread only.
class TreeMemory {
public:
    static constexpr const char* key = "standingTrees";
    // The most stored text read back or written: far beyond three trees and those waiting, and
    // bounds what a damaged or foreign value can make the program parse.
    static constexpr qsizetype storedLimit = qsizetype(256) * 1024;
    // The most trees restored at once: as many as may stand. Those after stay stored.
    static constexpr std::size_t mostRestored = 3;

    explicit TreeMemory(Defaults& defaults);

    // Stores the list, after the trees the last read left unrestored, unless that equals what
    // this memory last stored; nothing when it has no JSON form or is larger than storedLimit,
    // nor while an unreadable stored value is kept and there are no trees.
    void write(const std::vector<SavedTree>& trees);
    // The stored trees, the first mostRestored of them; a tree that cannot be read is left out
    // and the rest kept. Levels are brought into the six sizes.
    std::vector<SavedTree> read();

private:
    SavedList m_list;
};

} // namespace nivola::trees
