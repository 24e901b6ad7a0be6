#pragma once

#include <QAnyStringView>
#include <QString>

namespace nivola {

class Defaults;

// The random UUID text kept under `key` in `defaults`, made and stored on the first call; the
// same ever after. Safe from any thread.
QString keptUUID(Defaults& defaults, QAnyStringView key);

} // namespace nivola
