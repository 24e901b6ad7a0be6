#pragma once

#include "core/json_record.h"
#include "deskkit/layer.h"

#include <cmath>
#include <cstdint>

namespace nivola::deskkit::saved {

// Strict readers and a strict writer for the records the desk keeps across launches: a value of
// the wrong type throws, as a mistyped entry is left out of its list rather than read as zero.

[[noreturn]] inline void mistyped(const ParsedJson& json, const char* what)
{
    throw ParsedJson::type_error::create(302, what, &json);
}

inline const ParsedJson& object(const ParsedJson& json)
{
    if (!json.is_object())
        mistyped(json, "expected an object");
    return json;
}

inline double number(const ParsedJson& json)
{
    if (!json.is_number())
        mistyped(json, "expected a number");
    return json.get<double>();
}

// A non-negative integer, exactly: never through a double (a seed uses all 64 bits).
inline std::uint64_t unsignedInteger(const ParsedJson& json)
{
    if (json.is_number_unsigned())
        return json.get<std::uint64_t>();
    if (json.is_number_integer() && json.get<std::int64_t>() >= 0)
        return std::uint64_t(json.get<std::int64_t>());
    mistyped(json, "expected a non-negative integer");
}

// JSON holds no infinity and no NaN: a write that needs one fails rather than storing null.
inline double finite(double value)
{
    if (!std::isfinite(value))
        throw Json::other_error::create(599, "a number that is not finite has no JSON form", nullptr);
    return value;
}

} // namespace nivola::deskkit::saved
