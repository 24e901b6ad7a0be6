#pragma once

#include "desk/saved_stack.h"

#include <QByteArray>
#include <optional>
#include <vector>

namespace nivola {

class Defaults;

// The standing snowmen kept across launches: the list of saved stacks as JSON text, stored as
// data in the user's defaults. The snow world writes it every few seconds, so a write that
// changes nothing costs one encoding and no store. GUI thread only.
class SnowmanMemory {
public:
    static constexpr const char* key = "standingSnowmen";
    // The most stored text read back or written: far beyond any desktop's snowmen, and bounds
    // what a damaged or foreign value can make the program parse.
    static constexpr qsizetype storedLimit = qsizetype(4) * 1024 * 1024;

    explicit SnowmanMemory(Defaults& defaults);

    // Stores the list unless its JSON equals what this memory last stored; nothing when it has
    // no JSON form (a number that is not finite) or is larger than storedLimit.
    void write(const std::vector<SavedStack>& stacks);
    // The stored list; empty when nothing is stored or it is damaged. A stack that cannot stand
    // (see unsoundness) is left out, and the rest kept.
    std::vector<SavedStack> read() const;
    // Removes the stored list; the next write stores again.
    void forget();

private:
    Defaults& m_defaults;
    std::optional<QByteArray> m_written; // the JSON last stored in this run
};

} // namespace nivola
