#pragma once

#include "texts/language.h"
#include "texts/layer.h"

#include <QString>

namespace nivola::texts {

// The example address of the friends tab's invite field in `language`: a friend's address in the
// form of the table's own example address (friends.ownEmail), so the tab's two address fields
// read alike.
QString inviteExample(Language language);

} // namespace nivola::texts
