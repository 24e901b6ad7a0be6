#include "platform/software_renderer.h"

#include "platform/layer.h"
#include "platform/x11/connection.h"

#include <QDir>
#include <QtGlobal>
#include <cstring>

namespace nivola::platform {

namespace {

constexpr const char* threadsVariable = "LP_NUM_THREADS";
constexpr const char* fewThreads = "2";

bool serverOffers(xcb_connection_t* c, const char* extension)
{
    x11::Reply<xcb_query_extension_reply_t> reply(
        xcb_query_extension_reply(c, xcb_query_extension(c, uint16_t(std::strlen(extension)), extension), nullptr));
    return reply && reply->present;
}

// Mesa draws in software when told to, when there is no GPU render node to draw with, or when
// the X server offers no direct rendering (Xvfb, Xvnc, most remote displays).
bool drawsInSoftware()
{
    const QByteArray forced = qgetenv("LIBGL_ALWAYS_SOFTWARE");
    if (!forced.isEmpty() && forced != "0" && forced != "false")
        return true;
    const QByteArray driver = qgetenv("GALLIUM_DRIVER");
    if (driver == "llvmpipe" || driver == "softpipe")
        return true;
    if (QDir(QStringLiteral("/dev/dri")).entryList({QStringLiteral("renderD*")}, QDir::System).isEmpty())
        return true;
    // Without a display there is nothing to draw for; the choice is then left to Mesa.
    const std::optional<x11::PrivateConnection> own = x11::openPrivateConnection("the renderer check");
    if (!own)
        return false;
    xcb_connection_t* c = own->connection.get();
    return !serverOffers(c, "DRI3") && !serverOffers(c, "DRI2");
}

} // namespace

void limitSoftwareRendererThreads()
{
    if (qEnvironmentVariableIsSet(threadsVariable))
        return;
    if (drawsInSoftware())
        qputenv(threadsVariable, fewThreads);
}

bool openGlInSoftware()
{
    static const bool software = drawsInSoftware();
    return software;
}

} // namespace nivola::platform
