#pragma once

#include "platform/layer.h"

#include <QByteArrayView>
#include <optional>
#include <vector>

namespace nivola::platform {

// One member of an object's text: its key and its value, as they are written.
struct RawMember {
    QByteArrayView key;
    QByteArrayView value; // without the blanks around it
};

// The members of an object's text, found by its structure alone, with no recursion and nothing
// parsed: what each key and value holds is checked by whoever reads it. A value runs to the comma
// or the brace that ends it, so one that does not parse (a number out of range, a text that is
// not UTF-8, a word after it) is still found as one member and can be read, or set aside, alone.
// Nothing when the text is not shaped as one object: no opening brace, a key that is not quoted,
// a text or the object left open, or more than blanks after it.
std::optional<std::vector<RawMember>> objectMembers(QByteArrayView text);

} // namespace nivola::platform
