/*
 * Derives an identifier and a short description of the computer from MachineInfo. The overloads
 * that take their sources do the work afresh on each call; machineID and computerDescription run
 * them once on the real machine and keep the result. Defaults come into play only when the machine
 * has no identifier of its own.
 */
#include "core/machine_identity.h"

#include "core/kept_uuid.h"
#include "core/layer.h"
#include "platform/defaults.h"
#include "platform/machine_info.h"

#include <QCryptographicHash>

namespace nivola::core {

using namespace Qt::StringLiterals;

namespace {

// Both limits count UTF-16 units, as QString::left does.
constexpr qsizetype longestModelName = 40;
constexpr qsizetype longestComputerName = 60;
const QString platformName = u"linux"_s;

} // namespace

QString fallbackMachineID(Defaults& defaults)
{
    return keptUUID(defaults, "macID");
}

QString makeMachineID(const MachineInfo& machine, Defaults& defaults)
{
    const std::optional<QString> platformUUID = machine.platformUUID();
    // The fallback is asked for only when needed, because its first call writes to the defaults.
    const QString uuid = platformUUID ? *platformUUID : fallbackMachineID(defaults);
    // The prefix and the exact text of the identifier feed the hash, so changing either gives
    // every computer a new identity.
    return QString::fromLatin1(
        QCryptographicHash::hash((u"nivola:"_s + uuid).toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString machineID()
{
    static const QString id = makeMachineID(MachineInfo(), Defaults::standard());
    return id;
}

std::optional<QString> macModelName(const MachineInfo& machine)
{
    const std::optional<QByteArray> stored = machine.productName();
    if (!stored)
        return std::nullopt;
    // Only the bytes before the first NUL count: "Box 3\0x" gives "Box 3". Text that is blank
    // after trimming is treated as no name.
    const qsizetype zero = stored->indexOf('\0');
    const QString name = QString::fromUtf8(zero < 0 ? *stored : stored->left(zero)).trimmed();
    if (name.isEmpty())
        return std::nullopt;
    return name.left(longestModelName);
}

std::optional<QString> macModelName()
{
    return macModelName(MachineInfo());
}

QMap<QString, QString> describeComputer(const MachineInfo& machine)
{
    QMap<QString, QString> description{{u"platform"_s, platformName}};
    std::optional<QString> model = macModelName(machine);
    if (!model)
        model = machine.modelIdentifier();
    if (model)
        description.insert(u"model"_s, *model);
    if (const auto name = machine.computerName())
        description.insert(u"name"_s, name->left(longestComputerName));
    return description;
}

const QMap<QString, QString>& computerDescription()
{
    static const QMap<QString, QString> description = describeComputer(MachineInfo());
    return description;
}

} // namespace nivola::core
