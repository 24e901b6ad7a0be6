#include "platform/software_renderer.h"

#include "platform/x11/connection.h"

#include <QDir>
#include <QtGlobal>
#include <cstring>

namespace nivola {

namespace {

constexpr const char* kThreadsVariable = "LP_NUM_THREADS";
constexpr const char* kFewThreads = "2";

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
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    bool direct = true;
    if (!xcb_connection_has_error(c))
        direct = serverOffers(c, "DRI3") || serverOffers(c, "DRI2");
    xcb_disconnect(c);
    return !direct;
}

} // namespace

void limitSoftwareRendererThreads()
{
    if (qEnvironmentVariableIsSet(kThreadsVariable))
        return;
    if (drawsInSoftware())
        qputenv(kThreadsVariable, kFewThreads);
}

} // namespace nivola
