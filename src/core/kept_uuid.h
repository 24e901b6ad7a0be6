#pragma once

#include "core/layer.h"

#include <QAnyStringView>
#include <QString>

namespace nivola::platform {
class Defaults;
} // namespace nivola::platform

namespace nivola::core {

// The random UUID text kept under `key` in `defaults`, made and stored on the first call; the
// same ever after. Safe from any thread.
QString keptUUID(Defaults& defaults, QAnyStringView key);

} // namespace nivola::core
