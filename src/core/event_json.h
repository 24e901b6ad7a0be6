#pragma once

#include "core/layer.h"

#include <QByteArray>
#include <QVariant>
#include <optional>

namespace nivola::core {

// `value` written as compact JSON; nothing when it holds what JSON cannot carry (a number that
// is not finite, a value that is neither a Boolean, a number, a text, a list nor a dictionary).
// 64-bit integers stay exact.
std::optional<QByteArray> eventJson(const QVariant& value);

} // namespace nivola::core
