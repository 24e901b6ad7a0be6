#pragma once

#include "core/json_record.h"
#include "snowman/layer.h"
#include "snowman/snowman_look.h"

#include <ostream>

namespace nivola::snowman {

// Looks in failure messages as their JSON.
inline void PrintTo(const SnowmanLook& look, std::ostream* out)
{
    *out << Json(look).dump();
}

} // namespace nivola::snowman
