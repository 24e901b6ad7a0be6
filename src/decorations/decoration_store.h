#pragma once

#include "decorations/layer.h"
#include "decorations/saved_decoration.h"
#include "deskkit/saved_list.h"

#include <QtGlobal>
#include <cstddef>
#include <vector>

namespace nivola::platform {
class Defaults;
} // namespace nivola::platform

namespace nivola::decorations {

// The placed decorations under the defaults key "decorations": a JSON array of objects, back to
// front, kept as data. A record needs "kind", "x" and "y"; every other key is optional and keys
// it does not know are ignored; a record with a value of the wrong type is left out alone.
class DecorationStore {
public:
    static constexpr char key[] = "decorations";
    // More stored bytes than this are not read: thirty decorations take a few kilobytes.
    static constexpr qsizetype storedLimit = 1 << 20;

    // `mostRestored` records are read back at most; those after stay stored.
    DecorationStore(Defaults& defaults, std::size_t mostRestored);

    // The stored records, the first mostRestored readable ones; empty when there are none or the
    // list cannot be read, which is then kept until the first write with a record.
    std::vector<SavedDecoration> read();
    // How many readable records are stored, kinds the program does not know and those not read
    // back included; 0 when the list is unreadable.
    int count() const;
    // Replaces the stored list, keeping after it the records the last read left stored; an empty
    // list is stored as an empty array.
    void write(const std::vector<SavedDecoration>& list);

private:
    SavedList m_list;
    std::size_t m_mostRestored;
};

} // namespace nivola::decorations
