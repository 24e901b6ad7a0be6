/*
 * Converts a place to and from an object whose one member name selects the variant's case. Both
 * directions use the same key constants, and each value passes through a strict reader or writer,
 * so a wrong type or a number that is not finite throws instead of turning into zero or null.
 */
#include "deskkit/saved_place.h"

#include "core/json_record.h"
#include "deskkit/layer.h"
#include "deskkit/saved_json.h"

#include <cmath>
#include <limits>
#include <string>

namespace nivola::deskkit {

namespace {

using namespace saved;

// These names are part of the stored form: after a change, places saved under the old names no
// longer read.
const char* const groundKey = "ground";
const char* const dockKey = "dock";
const char* const windowKey = "window";

// A window's number: a non-negative integer of 32 bits, exactly, never through a double.
std::uint32_t windowNumber(const ParsedJson& json)
{
    // The range is checked before narrowing, as the cast alone would turn 4294967296 into window
    // 0.
    const std::uint64_t value = unsignedInteger(json);
    if (value > std::numeric_limits<std::uint32_t>::max())
        mistyped(json, "a window number has 32 bits");
    return std::uint32_t(value);
}

QString text(const ParsedJson& json)
{
    if (!json.is_string())
        mistyped(json, "expected a text");
    return QString::fromStdString(json.get<std::string>());
}

} // namespace

void to_json(Json& json, const SavedPlace& place)
{
    // The object is built aside and moved out at the end, so a throw from finite leaves `json`
    // untouched.
    Json written = Json::object();
    if (std::holds_alternative<SavedPlace::Ground>(place.value)) {
        written[groundKey] = Json::object();
    } else if (std::holds_alternative<SavedPlace::Dock>(place.value)) {
        written[dockKey] = Json::object();
    } else {
        const auto& window = std::get<SavedPlace::Window>(place.value);
        // This inserts a null member, which the first assignment by name below turns into an
        // object.
        Json& data = written[windowKey];
        data["id"] = window.id;
        data["owner"] = window.owner.toStdString();
        data["middle"] = finite(window.middle);
        data["top"] = finite(window.top);
    }
    json = std::move(written);
}

void from_json(const ParsedJson& json, SavedPlace& place)
{
    object(json);
    // Only the cases' members count; others are ignored.
    if (json.contains(groundKey) + json.contains(dockKey) + json.contains(windowKey) != 1)
        mistyped(json, "Invalid number of keys found, expected one.");
    if (json.contains(groundKey)) {
        // The case's value must be an object even though nothing is read from it: {"ground":null}
        // throws.
        object(json.at(groundKey));
        place.value = SavedPlace::Ground();
    } else if (json.contains(dockKey)) {
        object(json.at(dockKey));
        place.value = SavedPlace::Dock();
    } else {
        const ParsedJson& window = object(json.at(windowKey));
        // The members are gathered in a local, so a missing one, for which at() throws, leaves
        // `place` as it was.
        SavedPlace::Window read;
        read.id = windowNumber(window.at("id"));
        read.owner = text(window.at("owner"));
        read.middle = number(window.at("middle"));
        read.top = number(window.at("top"));
        place.value = std::move(read);
    }
}

} // namespace nivola::deskkit
