/*
 * Turns a saved stack into JSON and back, and judges whether its numbers can stand as a stack.
 * Reading checks only the form of the JSON; limits and matching counts are left to unsoundness, so
 * a caller runs that on what it has read. The small list helpers convert element by element and
 * keep the order, bottom ball first.
 */
#include "desk/saved_stack.h"

#include "core/json_record.h"
#include "desk/layer.h"
#include "deskkit/saved_json.h"

#include <cmath>
#include <limits>
#include <string>

namespace nivola::desk {

namespace {

using namespace Qt::StringLiterals;
using namespace saved;

template <typename Item>
std::vector<Item> list(const ParsedJson& json, Item (*item)(const ParsedJson&))
{
    if (!json.is_array())
        mistyped(json, "expected a list");
    std::vector<Item> items;
    items.reserve(json.size());
    for (const ParsedJson& element : json)
        items.push_back(item(element));
    return items;
}

// Absent and null are both no list.
template <typename Item>
std::optional<std::vector<Item>> optionalList(const ParsedJson& json, const char* key, Item (*item)(const ParsedJson&))
{
    const auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return std::nullopt;
    // An empty list is still a list: "seeds": [] gives a present, empty vector, which unsoundness
    // then reports as 0 seeds for the balls.
    return list(*it, item);
}

// The writers build their object aside and hand it over whole: a JSON value whose conversion throws
// half way would leak what it already holds.
Json finiteList(const std::vector<double>& values)
{
    Json list = Json::array();
    // Each value passes through finite by itself, so one bad number stops the whole list.
    for (double value : values)
        list.push_back(finite(value));
    return list;
}

} // namespace

std::optional<QString> radiiUnsoundness(const std::vector<double>& radii)
{
    const std::size_t balls = radii.size();
    if (balls == 0)
        return u"it has no ball"_s;
    if (balls > mostBallsInStack)
        return u"it has %1 balls, more than %2"_s.arg(balls).arg(mostBallsInStack);
    for (double radius : radii) {
        // Written as a negated range so that NaN, which fails every comparison, is turned away
        // too; 1 and 64 themselves pass.
        if (!(radius >= smallestBallRadius && radius <= largestBallRadius))
            return u"a ball's radius of %1 pt is not between %2 and %3 pt"_s.arg(radius)
                .arg(smallestBallRadius)
                .arg(largestBallRadius);
    }
    return std::nullopt;
}

std::optional<QString> unsoundness(const SavedStack& stack)
{
    // The radii go first, since their count is the measure for the other lists.
    if (std::optional<QString> radii = radiiUnsoundness(stack.radii))
        return radii;
    const std::size_t balls = stack.radii.size();
    // Absent seeds pass; present ones need exactly one per ball, so 3 radii with 2 seeds are
    // refused.
    if (stack.seeds && stack.seeds->size() != balls)
        return u"it has %1 seeds for %2 balls"_s.arg(stack.seeds->size()).arg(balls);
    if (stack.angles && stack.angles->size() != balls)
        return u"it has %1 angles for %2 balls"_s.arg(stack.angles->size()).arg(balls);
    return std::nullopt;
}

void to_json(Json& json, const SavedStack& stack)
{
    Json written = Json::object();
    written["place"] = stack.place;
    written["screenX"] = finite(stack.screenX);
    written["screenY"] = finite(stack.screenY);
    written["across"] = finite(stack.across);
    written["radii"] = finiteList(stack.radii);
    if (stack.seeds)
        written["seeds"] = *stack.seeds;
    if (stack.angles)
        written["angles"] = finiteList(*stack.angles);
    if (stack.look)
        written["look"] = *stack.look;
    json = std::move(written);
}

// Fields are filled one by one, so an exception half way leaves the stack partly overwritten.
void from_json(const ParsedJson& json, SavedStack& stack)
{
    object(json);
    stack.place = json.at("place").get<SavedStack::Place>();
    stack.screenX = number(json.at("screenX"));
    stack.screenY = number(json.at("screenY"));
    stack.across = number(json.at("across"));
    stack.radii = list(json.at("radii"), number);
    stack.seeds = optionalList(json, "seeds", unsignedInteger);
    stack.angles = optionalList(json, "angles", number);
    const auto look = json.find("look");
    // The reset matters when the target is reused: a look it held before must not survive.
    if (look == json.end() || look->is_null())
        stack.look.reset();
    else
        stack.look = look->get<SnowmanLook>();
}

} // namespace nivola::desk
