#pragma once

#include "core/json_record.h"
#include "game/game_match.h"
#include "game/match_link.h"
#include "network/outside_text.h"
#include "play/layer.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace nivola::play {

// One message of a match room: a JSON object whose type is under "t". Sides, kinds and seats
// travel as numbers, positions as thousandths of the lane, durations as whole milliseconds.
using Message = ParsedJson;

// A side's number in the messages.
inline int sideNumber(GameSide side)
{
    return side == GameSide::santa ? 0 : 1;
}

// The readers skip a value of the wrong kind rather than fail the message. A fraction is cut
// off, and a number beyond an int is held at the int's ends.
std::optional<int> readInt(const Message& object, const char* key);
// A number held within `lowest` to `highest`, what the match can hold; none for NaN.
std::optional<double> readNumber(const Message& object, const char* key, double lowest, double highest);
// The numbers of an array, as ints; nothing else counts. At most `limit` are taken.
std::vector<int> readInts(const Message& value, std::size_t limit = 64);
// Every element of an array through readInts; at most `limit` lists are taken.
std::vector<std::vector<int>> readIntLists(const Message& value, std::size_t limit);
std::optional<int> readInt(const Message& value);

// The type of a message, when it is an object with a string "t".
std::optional<std::string> messageType(const Message& message);

// The order as a guest sends it ("t": "c").
Message orderMessage(const GameOrder& order);
// An order as the host reads it back; none for a "do" it does not know or a kind out of range.
std::optional<GameOrder> parseOrder(const Message& message);
// Two orders are equal when they are the same case with the same payload.
bool sameOrder(const GameOrder& a, const GameOrder& b);

// The host's entry for an event it sends in an "e" message; none for the events the snapshot
// carries.
std::optional<Message> encodeEvent(const GameEvent& event);

// The guest's reading of an "e" message onto its mirrored match: the units are those of the
// last snapshot, by id. At most `mostEntries` entries are read. The recorded events go to the
// match's `events`.
constexpr std::size_t mostEventEntries = 256;
void applyEvents(const Message& message, const std::map<int, std::shared_ptr<GameUnit>>& byID, GameMatch& match);

// h = 7, then h × 31 + each Unicode scalar, wrapping at 32 bits.
std::uint32_t nameHash(const QString& name);
constexpr int avatarCount = 30;
// The avatar when it is one of the 30, else the name's.
int avatarFor(const QString& name, std::optional<int> avatar);

// A name or line from a peer is made safe to show by `cleanText` (network/outside_text.h); a name
// is cut to this many characters.
constexpr qsizetype nameGraphemes = 16;
// The name set apart from the sentence it stands in, so right-to-left letters cannot reorder it.
QString isolated(const QString& name);

} // namespace nivola::play
