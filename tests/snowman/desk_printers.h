#pragma once

#include "snowman/snowman_look.h"

#include <ostream>

namespace nivola {

// Looks in failure messages as their JSON.
inline void PrintTo(const SnowmanLook& look, std::ostream* out)
{
    *out << Json(look).dump();
}

} // namespace nivola
