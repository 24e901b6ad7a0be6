/*
 * Turns a saved tree into JSON and back, throwing on values that cannot be stored or read.
 */
#include "trees/saved_tree.h"

#include "core/json_record.h"
#include "deskkit/saved_json.h"
#include "trees/layer.h"

#include <cmath>

namespace nivola::trees {

using namespace saved;

void to_json(Json& json, const SavedTree& tree)
{
    // Filled apart and moved over last, so a throw on a number that is not finite leaves the
    // caller's json as it was.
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
    // Fields are assigned as they are read, so a throw partway leaves the tree half filled; it
    // should be discarded then.
    tree.place = json.at("place").get<SavedPlace>();
    tree.screenX = number(json.at("screenX"));
    tree.screenY = number(json.at("screenY"));
    tree.across = number(json.at("across"));
    tree.look = json.at("look").get<TreeLook>();
    tree.seed = unsignedInteger(json.at("seed"));
    // "depths" and "cap" carry nothing and are not read.
}

} // namespace nivola::trees
