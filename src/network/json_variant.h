#pragma once

#include "core/json_record.h"

#include <QVariant>

namespace nivola {

// `value` as the usage events carry values: Booleans, 64-bit integers, doubles, texts, lists
// and dictionaries; null as an invalid QVariant.
QVariant toVariant(const Json& value);

} // namespace nivola
