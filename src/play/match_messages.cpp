/*
 * Translates between the JSON messages of a match room and the game's own orders and events. The
 * readers rest on `member` and `intOf`, which give nothing for a value of the wrong kind, so a
 * caller tests an optional or a null pointer. Orders go from guest to host through `orderMessage`
 * and `parseOrder`; events go from host to guest through `encodeEvent` and `applyEvents`. Each
 * pair shares its words, letters and enum numbers, so both halves have to change together.
 */
#include "play/match_messages.h"

#include "play/layer.h"

#include <QList>
#include <algorithm>
#include <climits>
#include <cmath>

namespace nivola::play {

using namespace Qt::StringLiterals;

namespace {

std::optional<int> intOf(const Message& value)
{
    // Unsigned values wait for the next branch: one above the signed 64-bit range would turn
    // negative here and be held at the wrong end.
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        const auto n = value.get<std::int64_t>();
        return int(std::clamp<std::int64_t>(n, INT_MIN, INT_MAX));
    }
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        return int(std::min<std::uint64_t>(n, INT_MAX));
    }
    if (value.is_number_float()) {
        const double n = value.get<double>();
        // NaN would pass through the clamp unchanged, and casting it to int is undefined.
        if (std::isnan(n))
            return std::nullopt;
        // The clamp has to come before the cast, which is undefined beyond an int's range. So 2.9
        // gives 2, -2.9 gives -2, and an infinity gives the nearest end.
        return int(std::clamp(std::trunc(n), double(INT_MIN), double(INT_MAX)));
    }
    return std::nullopt;
}

// The pointer leads into `object` itself and lasts only as long as that does. Null means either
// that the key is absent or that the value is no object.
const Message* member(const Message& object, const char* key)
{
    if (!object.is_object())
        return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

GameEvent event(GameEvent::Kind kind, GameSide side, int value = 0)
{
    GameEvent e;
    e.kind = kind;
    e.side = side;
    e.value = value;
    return e;
}

// The side is read from the unit, so the unit must not be null; `applyEvents` checks that before
// it calls.
GameEvent event(GameEvent::Kind kind, const std::shared_ptr<GameUnit>& unit, bool heavy = false)
{
    GameEvent e;
    e.kind = kind;
    e.unit = unit;
    e.heavy = heavy;
    e.side = unit->side;
    return e;
}

// The host's side a, 0 or 1, is the other side on the guest.
std::optional<GameSide> mirroredSide(int a)
{
    // The host's 0, santa there, becomes krampus here. Any number but 0 and 1 names no side,
    // including the -1 `applyEvents` uses when an entry has no number.
    if (a == 0)
        return GameSide::krampus;
    if (a == 1)
        return GameSide::santa;
    return std::nullopt;
}

} // namespace

std::optional<int> readInt(const Message& value)
{
    return intOf(value);
}

std::optional<int> readInt(const Message& object, const char* key)
{
    const Message* value = member(object, key);
    return value ? intOf(*value) : std::nullopt;
}

std::optional<double> readNumber(const Message& object, const char* key, double lowest, double highest)
{
    const Message* value = member(object, key);
    if (!value || !value->is_number())
        return std::nullopt;
    const double n = value->get<double>();
    return std::isnan(n) ? std::nullopt : std::optional(std::clamp(n, lowest, highest));
}

std::vector<int> readInts(const Message& value, std::size_t limit)
{
    std::vector<int> ints;
    if (!value.is_array())
        return ints;
    // The limit counts the ints taken, not the elements looked at: [1, "x", 2.7] gives 1 and 2 and
    // uses up two.
    for (const Message& element : value) {
        if (ints.size() >= limit)
            break;
        if (const std::optional<int> n = intOf(element))
            ints.push_back(*n);
    }
    return ints;
}

std::vector<std::vector<int>> readIntLists(const Message& value, std::size_t limit)
{
    std::vector<std::vector<int>> lists;
    if (!value.is_array())
        return lists;
    lists.reserve(std::min(value.size(), limit));
    for (const Message& element : value) {
        if (lists.size() >= limit)
            break;
        // An element that is no array still adds an empty list, so the later ones keep their
        // index: [[4, 5], "x", [6]] gives {4, 5}, {} and {6}. Each inner list is held to the
        // default limit of `readInts`.
        lists.push_back(readInts(element));
    }
    return lists;
}

std::optional<std::string> messageType(const Message& message)
{
    const Message* type = member(message, "t");
    if (!type || !type->is_string())
        return std::nullopt;
    return type->get<std::string>();
}

Message orderMessage(const GameOrder& order)
{
    Message message = {{"t", "c"}};
    switch (order.kind) {
    case GameOrder::Kind::spawn:
        message["do"] = "spawn";
        message["kind"] = int(order.unit);
        break;
    case GameOrder::Kind::turret:
        message["do"] = "turret";
        message["kind"] = int(order.turret);
        break;
    case GameOrder::Kind::sell:
        message["do"] = "sell";
        message["slot"] = order.seat;
        break;
    case GameOrder::Kind::slot:
        message["do"] = "slot";
        break;
    case GameOrder::Kind::evolve:
        message["do"] = "evolve";
        break;
    case GameOrder::Kind::special:
        message["do"] = "special";
        break;
    }
    return message;
}

std::optional<GameOrder> parseOrder(const Message& message)
{
    const Message* what = member(message, "do");
    if (!what || !what->is_string())
        return std::nullopt;
    const std::string name = what->get<std::string>();
    const std::optional<int> kind = readInt(message, "kind");
    // Checked before the casts below, so that an outside number cannot become a unit or turret
    // kind the game has no case for.
    const bool kindFits = kind && *kind >= 0 && *kind < 3;
    if (name == "spawn" && kindFits)
        return GameOrder{GameOrder::Kind::spawn, UnitKind(*kind)};
    if (name == "turret" && kindFits)
        return GameOrder{GameOrder::Kind::turret, UnitKind::melee, TurretKind(*kind)};
    if (name == "sell") {
        // A sell without a readable seat is dropped whole; falling back to a default could sell
        // another turret.
        if (const std::optional<int> seat = readInt(message, "slot"))
            return GameOrder{GameOrder::Kind::sell, UnitKind::melee, TurretKind::light, *seat};
        return std::nullopt;
    }
    if (name == "slot")
        return GameOrder{GameOrder::Kind::slot};
    if (name == "evolve")
        return GameOrder{GameOrder::Kind::evolve};
    if (name == "special")
        return GameOrder{GameOrder::Kind::special};
    return std::nullopt;
}

bool sameOrder(const GameOrder& a, const GameOrder& b)
{
    if (a.kind != b.kind)
        return false;
    // Only the payload that the kind uses is compared. The other fields may hold leftovers, which
    // must not make two equal orders differ.
    switch (a.kind) {
    case GameOrder::Kind::spawn:
        return a.unit == b.unit;
    case GameOrder::Kind::turret:
        return a.turret == b.turret;
    case GameOrder::Kind::sell:
        return a.seat == b.seat;
    default:
        return true;
    }
}

std::optional<Message> encodeEvent(const GameEvent& event)
{
    // The letter comes first and the numbers follow in the order `applyEvents` reads them: unit id
    // or side, then the flag or value. A hurt unit 12 with a heavy blow becomes ["h", 12, 1].
    switch (event.kind) {
    case GameEvent::Kind::windup:
        return Message::array({"w", event.unit->id, event.unit->clubbing ? 1 : 0});
    case GameEvent::Kind::attacked:
        return Message::array({"a", event.unit->id});
    case GameEvent::Kind::hurt:
        return Message::array({"h", event.unit->id, event.heavy ? 1 : 0});
    case GameEvent::Kind::iglooHit:
        return Message::array({"i", sideNumber(event.side)});
    case GameEvent::Kind::turretFired:
        return Message::array({"f", sideNumber(event.side), event.value});
    case GameEvent::Kind::special:
        return Message::array({"p", sideNumber(event.side)});
    default:
        // An event kind without a case above is not sent, so a new kind that guests should see
        // needs one here and a letter in `applyEvents`.
        return std::nullopt;
    }
}

void applyEvents(const Message& message, const std::map<int, std::shared_ptr<GameUnit>>& byID, GameMatch& match)
{
    const Message* entries = member(message, "v");
    if (!entries || !entries->is_array())
        return;
    std::size_t read = 0;
    for (const Message& entry : *entries) {
        // Counts every entry, malformed ones too, so the limit bounds the work and not just the
        // events recorded.
        if (read++ >= mostEventEntries)
            break;
        if (!entry.is_array() || entry.empty() || !entry[0].is_string())
            continue;
        const std::string letter = entry[0].get<std::string>();
        std::vector<int> numbers;
        // Takes the first two numbers and passes over anything else, so ["h", "x", 12, 1] reads
        // like ["h", 12, 1].
        for (std::size_t i = 1; i < entry.size() && numbers.size() < 2; ++i) {
            if (const std::optional<int> n = intOf(entry[i]))
                numbers.push_back(*n);
        }
        const int a = numbers.empty() ? -1 : numbers[0];
        const int b = numbers.size() < 2 ? 0 : numbers[1];
        // The first number is looked up both as a unit id and as a side; the letter decides which
        // counts. An id the last snapshot did not have leaves `unit` null, and the entry is
        // skipped.
        const auto found = byID.find(a);
        const std::shared_ptr<GameUnit> unit = found == byID.end() ? nullptr : found->second;
        const std::optional<GameSide> other = mirroredSide(a);
        if (letter == "w" && unit) {
            // The unit changes as well as the event list: it stays in its windup until an "a"
            // entry clears it.
            unit->windup = unit->stats.windup;
            unit->clubbing = b == 1;
            match.events.push_back(event(GameEvent::Kind::windup, unit));
        } else if (letter == "a" && unit) {
            unit->windup.reset();
            match.events.push_back(event(GameEvent::Kind::attacked, unit));
        } else if (letter == "h" && unit) {
            match.events.push_back(event(GameEvent::Kind::hurt, unit, b == 1));
        } else if (letter == "i" && other) {
            match.events.push_back(event(GameEvent::Kind::iglooHit, *other));
        } else if (letter == "f" && other && b >= 0 && b < 4) {
            match.events.push_back(event(GameEvent::Kind::turretFired, *other, b));
        } else if (letter == "p" && other) {
            match.events.push_back(event(GameEvent::Kind::special, *other));
        }
    }
}

std::uint32_t nameHash(const QString& name)
{
    // "A" gives 7 × 31 + 65 = 282. `toUcs4` joins surrogate pairs, so a character outside the
    // basic plane counts once. The arithmetic is unsigned because its overflow has to wrap.
    std::uint32_t h = 7;
    for (const char32_t scalar : name.toUcs4())
        h = h * 31U + std::uint32_t(scalar);
    return h;
}

int avatarFor(const QString& name, std::optional<int> avatar)
{
    if (avatar && *avatar >= 0 && *avatar < avatarCount)
        return *avatar;
    // The remainder is taken unsigned, so it lies within 0 to 29: "A" with its hash of 282 gets
    // avatar 12, and an empty name gets 7.
    return int(nameHash(name) % avatarCount);
}

QString isolated(const QString& name)
{
    // The second mark closes the isolate; without it the rest of the paragraph would be isolated
    // along with the name.
    return u"\u2068"_s + name + u"\u2069"_s;
}

} // namespace nivola::play
