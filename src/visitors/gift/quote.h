#pragma once

#include "texts/language.h"
#include "visitors/layer.h"

#include <QString>
#include <optional>
#include <vector>

namespace nivola::core {
class RandomSource;
} // namespace nivola::core

namespace nivola::platform {
class Defaults;
} // namespace nivola::platform

namespace nivola::visitors {

// A quotation the day's gift opens onto; a proverb has no author.
struct Quote {
    QString text;
    std::optional<QString> by;
    bool operator==(const Quote&) const = default;
};

namespace quotes {

// The quotes of a language, read once from the program's resources.
const std::vector<Quote>& list(Language language);
// Where a language's round of quotes not yet shown is kept: "quotesLeft", then the language's code
// with a capital first letter, English without one.
QString key(Language language);
// The next quote of `language`: none repeats until every one has been shown. A stored round
// that cannot be read starts a new one.
Quote next(Language language, Defaults& defaults, RandomSource& random);

} // namespace quotes

} // namespace nivola::visitors
