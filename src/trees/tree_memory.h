#pragma once

#include "trees/saved_tree.h"

#include <QByteArray>
#include <optional>
#include <vector>

namespace nivola {

class Defaults;

// The standing trees kept across launches: the list of saved trees as JSON text, stored as data
// in the user's defaults. Written every few seconds, so a write that changes nothing costs one
// encoding and no store. GUI thread only.
class TreeMemory {
public:
    static constexpr const char* key = "standingTrees";
    // The most stored text read back or written: far beyond three trees and those waiting, and
    // bounds what a damaged or foreign value can make the program parse.
    static constexpr qsizetype storedLimit = qsizetype(256) * 1024;

    explicit TreeMemory(Defaults& defaults);

    // Stores the list unless its JSON equals what this memory last stored; nothing when it has
    // no JSON form or is larger than storedLimit.
    void write(const std::vector<SavedTree>& trees);
    // The stored list; empty when nothing is stored or any of it is damaged. Levels are brought
    // into the six sizes.
    std::vector<SavedTree> read() const;

private:
    Defaults& m_defaults;
    std::optional<QByteArray> m_written; // the JSON last stored in this run
};

} // namespace nivola
