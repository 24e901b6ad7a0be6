#pragma once

#include "play/layer.h"
#include "play/match_messages.h"

namespace nivola::play {

// `text` read as a message of the match.
inline Message parsed(const char* text)
{
    return Message::parse(text);
}

} // namespace nivola::play
