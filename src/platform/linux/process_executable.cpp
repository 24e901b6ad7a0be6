/*
 * Resolves a process number to its program's path through the kernel's link in /proc.
 */
#include "platform/linux/process_executable.h"

#include "platform/layer.h"

#include <QFileInfo>

namespace nivola::platform {

QString processExecutable(int32_t pid)
{
    if (pid <= 0)
        return {};
    return QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
}

} // namespace nivola::platform
