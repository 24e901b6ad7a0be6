#include "deskkit/saved_place.h"

#include <cmath>
#include <limits>
#include <string>

namespace nivola {

namespace {

const char* const groundKey = "ground";
const char* const dockKey = "dock";
const char* const windowKey = "window";

[[noreturn]] void mistyped(const ParsedJson& json, const std::string& what)
{
    throw ParsedJson::type_error::create(302, what, &json);
}

const ParsedJson& object(const ParsedJson& json)
{
    if (!json.is_object())
        mistyped(json, "expected an object");
    return json;
}

double number(const ParsedJson& json)
{
    if (!json.is_number())
        mistyped(json, "expected a number");
    return json.get<double>();
}

// A window's number: a non-negative integer of 32 bits, exactly, never through a double.
std::uint32_t windowNumber(const ParsedJson& json)
{
    std::uint64_t value = 0;
    if (json.is_number_unsigned())
        value = json.get<std::uint64_t>();
    else if (json.is_number_integer() && json.get<std::int64_t>() >= 0)
        value = std::uint64_t(json.get<std::int64_t>());
    else
        mistyped(json, "expected a non-negative integer");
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

// JSON holds no infinity and no NaN: a write that needs one fails rather than storing null.
double finite(double value)
{
    if (!std::isfinite(value))
        throw Json::other_error::create(599, "a number that is not finite has no JSON form", nullptr);
    return value;
}

} // namespace

void to_json(Json& json, const SavedPlace& place)
{
    Json written = Json::object();
    if (std::holds_alternative<SavedPlace::Ground>(place.value)) {
        written[groundKey] = Json::object();
    } else if (std::holds_alternative<SavedPlace::Dock>(place.value)) {
        written[dockKey] = Json::object();
    } else {
        const auto& window = std::get<SavedPlace::Window>(place.value);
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
        object(json.at(groundKey));
        place.value = SavedPlace::Ground();
    } else if (json.contains(dockKey)) {
        object(json.at(dockKey));
        place.value = SavedPlace::Dock();
    } else {
        const ParsedJson& window = object(json.at(windowKey));
        SavedPlace::Window read;
        read.id = windowNumber(window.at("id"));
        read.owner = text(window.at("owner"));
        read.middle = number(window.at("middle"));
        read.top = number(window.at("top"));
        place.value = std::move(read);
    }
}

} // namespace nivola
