#pragma once

#include "core/json_record.h"
#include "network/layer.h"

#include <QVariant>

namespace nivola::network {

// `value` as the usage events carry values: Booleans, 64-bit integers, doubles, texts, lists
// and dictionaries; null as an invalid QVariant.
QVariant toVariant(const Json& value);

} // namespace nivola::network
