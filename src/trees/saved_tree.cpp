#include "trees/saved_tree.h"

#include <cmath>

namespace nivola {

namespace {

[[noreturn]] void mistyped(const ParsedJson& json, const char* what)
{
    throw ParsedJson::type_error::create(302, what, &json);
}

double number(const ParsedJson& json)
{
    if (!json.is_number())
        mistyped(json, "expected a number");
    return json.get<double>();
}

// Exactly, never through a double: a seed uses all 64 bits.
std::uint64_t seedOf(const ParsedJson& json)
{
    if (json.is_number_unsigned())
        return json.get<std::uint64_t>();
    if (json.is_number_integer() && json.get<std::int64_t>() >= 0)
        return std::uint64_t(json.get<std::int64_t>());
    mistyped(json, "expected a non-negative integer");
}

// JSON holds no infinity and no NaN: a write that needs one fails rather than storing null.
double finite(double value)
{
    if (!std::isfinite(value))
        throw Json::other_error::create(599, "a number that is not finite has no JSON form", nullptr);
    return value;
}

} // namespace

void to_json(Json& json, const SavedTree& tree)
{
    Json written = Json::object();
    written["place"] = tree.place;
    written["screenX"] = finite(tree.screenX);
    written["screenY"] = finite(tree.screenY);
    written["across"] = finite(tree.across);
    written["look"] = tree.look;
    written["seed"] = tree.seed;
    if (tree.depths)
        written["depths"] = *tree.depths;
    if (tree.cap)
        written["cap"] = *tree.cap;
    json = std::move(written);
}

void from_json(const ParsedJson& json, SavedTree& tree)
{
    if (!json.is_object())
        mistyped(json, "expected an object");
    tree.place = json.at("place").get<SavedPlace>();
    tree.screenX = number(json.at("screenX"));
    tree.screenY = number(json.at("screenY"));
    tree.across = number(json.at("across"));
    tree.look = json.at("look").get<TreeLook>();
    tree.seed = seedOf(json.at("seed"));
    // "depths" and "cap" carry nothing and are not read.
}

} // namespace nivola
