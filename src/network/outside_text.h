#pragma once

#include "network/layer.h"

#include <QString>

namespace nivola::network {

// Text from outside (a server's reply, a peer's name or line) made safe to show: control and
// format characters (the bidirectional overrides among them) dropped, trimmed, and cut to its
// first `graphemes` characters as the user sees them.
QString cleanText(const QString& text, qsizetype graphemes);
// The same, ending in "…" where it was cut: at most `graphemes` in all.
QString elidedText(const QString& text, qsizetype graphemes);

} // namespace nivola::network
