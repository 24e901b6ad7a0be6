#pragma once

#include "core/layer.h"

#include <QMap>
#include <QString>
#include <optional>

namespace nivola::platform {
class Defaults;
class MachineInfo;
} // namespace nivola::platform

namespace nivola::core {

// The stable, anonymous identifier of this computer: 64 lower-case hexadecimal digits, the
// SHA-256 of "nivola:" and the machine's identifier, so it survives a reinstall and lost
// settings. Made once per process on first use, from any thread.
QString machineID();
// The same, made from `machine` and, when the machine has no identifier, `defaults`.
QString makeMachineID(const MachineInfo& machine, Defaults& defaults);
// The random UUID text kept under "macID", made on the first call: the identifier of a
// computer whose own cannot be read.
QString fallbackMachineID(Defaults& defaults);

// The computer's model name, at most 40 characters; read anew on every call.
std::optional<QString> macModelName();
std::optional<QString> macModelName(const MachineInfo& machine);

// A small description of the computer: "platform", "model" (the model name, else the model
// identifier; left out when neither is known) and "name" (the computer's name cut to 60
// characters; left out when it has none). Made once per process on first use.
const QMap<QString, QString>& computerDescription();
QMap<QString, QString> describeComputer(const MachineInfo& machine);

} // namespace nivola::core
