/*
 * Turns a look into JSON and back, and tells neckwear from body wear. Writing stores each
 * enumeration value by its case name; reading looks the name up through caseIn, whose empty result
 * from_json replaces with the classic value. The two directions therefore depend on the same names
 * and member keys.
 */
#include "snowman/snowman_look.h"

#include "core/json_record.h"
#include "snowman/layer.h"

#include <string>

namespace nivola::snowman {

namespace {

// The case named by the member `key`; none when it is absent, null, not a text or no case's name.
template <typename E>
std::optional<E> caseIn(const ParsedJson& json, const char* key)
{
    const auto it = json.find(key);
    if (it == json.end() || !it->is_string())
        return std::nullopt;
    return caseNamed<E>(QString::fromStdString(it->get<std::string>()));
}

template <typename E>
std::string nameOf(E value)
{
    return std::string(caseName(value));
}

} // namespace

bool isNeckwear(SnowmanLook::Outfit outfit)
{
    using enum SnowmanLook::Outfit;
    switch (outfit) {
    case scarf:
    case stripedScarf:
    case bowTie:
    case tie:
    case lights:
    case bandana:
        return true;
    case sweater:
    case puffer:
    case tuxedo:
    case goldChain:
    case cape:
    case overalls:
        return false;
    }
    // Only a value outside the enumeration gets here.
    return false;
}

void to_json(Json& json, const SnowmanLook& look)
{
    Json written = Json::object();
    if (look.hat)
        written["hat"] = nameOf(*look.hat);
    written["face"] = nameOf(look.face);
    written["arms"] = nameOf(look.arms);
    if (look.outfit)
        written["outfit"] = nameOf(*look.outfit);
    else
        written["bare"] = true;
    json = std::move(written);
}

void from_json(const ParsedJson& json, SnowmanLook& look)
{
    if (!json.is_object())
        throw ParsedJson::type_error::create(302, "a snowman's look must be a JSON object", &json);
    const SnowmanLook classic;
    // No fallback here: the classic head is bare, so an empty result already fits.
    look.hat = caseIn<SnowmanLook::Hat>(json, "hat");
    look.face = caseIn<SnowmanLook::Face>(json, "face").value_or(classic.face);
    look.arms = caseIn<SnowmanLook::Arms>(json, "arms").value_or(classic.arms);
    const auto bare = json.find("bare");
    // Checked before the outfit, since a missing one means the classic scarf, not none. Only a
    // JSON true counts; 1 or "true" is ignored. The dereference below needs the classic outfit to
    // be set.
    if (bare != json.end() && bare->is_boolean() && bare->get<bool>())
        look.outfit.reset();
    else
        look.outfit = caseIn<SnowmanLook::Outfit>(json, "outfit").value_or(*classic.outfit);
}

} // namespace nivola::snowman
