#include "platform/linux/process_name.h"

#include "platform/layer.h"

#include <QFile>

namespace nivola::platform {

namespace {

// The kernel keeps 15 bytes and a newline; anything longer is not a process name.
constexpr qint64 longestName = 64;

} // namespace

QString processName(int32_t pid)
{
    if (pid <= 0)
        return {};
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    QByteArray name = comm.read(longestName);
    if (name.endsWith('\n'))
        name.chop(1);
    return QString::fromUtf8(name);
}

} // namespace nivola::platform
