/*
 * Answers questions about the machine from uname, sysconf, /proc, /sys and OpenGL. Each function
 * reads its source afresh and reports failure in its return value: zeros, or an empty optional.
 * The graphics name has two routes, chosen by openGlInSoftware(): the kernel's driver name, or the
 * renderer string of a short-lived offscreen context.
 */
#include "platform/system_info.h"

#include "platform/layer.h"
#include "platform/software_renderer.h"

#include <QDir>
#include <QFile>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QRegularExpression>
#include <QSysInfo>
#include <sys/utsname.h>
#include <unistd.h>

namespace nivola::platform {

using namespace Qt::StringLiterals;

QString KernelVersion::text() const
{
    return u"%1.%2.%3"_s.arg(major).arg(minor).arg(patch);
}

KernelVersion kernelVersion(const QString& release)
{
    // The second and third numbers are optional; a group that did not match captures an empty
    // string, which toInt() turns into 0, so "6.1-rc2" gives 6, 1, 0.
    static const QRegularExpression numbers(u"^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"_s);
    const QRegularExpressionMatch match = numbers.match(release);
    if (!match.hasMatch())
        return {};
    return {match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt()};
}

KernelVersion kernelVersion()
{
    utsname names{};
    if (uname(&names) != 0)
        return {};
    return kernelVersion(QString::fromUtf8(names.release));
}

std::optional<QString> kernelBuild()
{
    utsname names{};
    if (uname(&names) != 0)
        return std::nullopt;
    const QString build = QString::fromUtf8(names.version).trimmed();
    if (build.isEmpty())
        return std::nullopt;
    return build;
}

std::optional<QString> processorName()
{
    QFile file(u"/proc/cpuinfo"_s);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine());
        const qsizetype colon = line.indexOf(u':');
        // The key is padded before its colon, so it is trimmed before comparing; the first name
        // that is not empty is taken.
        if (colon < 0 || line.left(colon).trimmed() != u"model name"_s)
            continue;
        const QString name = line.mid(colon + 1).trimmed();
        if (!name.isEmpty())
            return name;
    }
    return std::nullopt;
}

int activeProcessorCount()
{
    // sysconf gives -1 on failure; the lower bound turns that into one processor.
    return int(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
}

qint64 physicalMemory()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    // Widened before multiplying, so the product does not overflow where long has 32 bits.
    return qint64(pages) * qint64(pageSize);
}

std::optional<QString> kernelGraphicsDriver(const QString& drmFolder)
{
    // The longest uevent file read; they hold a few lines.
    constexpr qint64 mostBytes = 4096;
    const QDir folder(drmFolder);
    // Sorted by name, so card0 is asked before card1; a card without a readable driver line leaves
    // the turn to the next.
    const QStringList cards
        = folder.entryList({u"card*"_s}, QDir::Dirs | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& card : cards) {
        if (card.contains(u'-')) // a connector of a card, not a card
            continue;
        QFile file(folder.filePath(card + u"/device/uevent"_s));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QStringList lines = QString::fromUtf8(file.read(mostBytes)).split(u'\n');
        for (const QString& line : lines) {
            // "DRIVER=" is 7 characters long: "DRIVER=i915" gives "i915", and a line with nothing
            // after the sign is passed over.
            if (line.startsWith(u"DRIVER="_s) && line.size() > 7)
                return line.mid(7).trimmed();
        }
    }
    return std::nullopt;
}

std::optional<QString> graphicsDeviceName()
{
    // Software OpenGL names no device, and asking it would load the driver for nothing: the
    // kernel's driver of the first graphics card says what there is.
    if (openGlInSoftware())
        return kernelGraphicsDriver(u"/sys/class/drm"_s);
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!surface.isValid() || !context.create() || !context.makeCurrent(&surface))
        return std::nullopt;
    const auto* renderer = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    // The string belongs to the driver, so it is copied while the context is still current.
    const QString name = renderer ? QString::fromUtf8(renderer).trimmed() : QString();
    context.doneCurrent();
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

QString buildArchitecture()
{
    return QSysInfo::buildCpuArchitecture();
}

} // namespace nivola::platform
