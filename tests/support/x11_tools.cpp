/*
 * Lets tests inspect and steer an X session. Questions go through x11::connection(), each request
 * waiting for its reply at once, and a missing reply becomes an empty or default result. Changes
 * are left to command line programs, mostly through runTool, whose exit code tells whether they
 * worked. The objects that stop the compositor or remove the desktop picture undo that in their
 * destructors, so a test holds one for as long as it needs the changed state.
 */
#include "support/x11_tools.h"

#include "platform/x11/connection.h"
#include "support/layer.h"
#include "support/test_environment.h"
#include "support/wait.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <algorithm>
#include <cstdint>
#include <cstring>

namespace nivola::test {

using namespace Qt::StringLiterals;

namespace {

// The 0 passed for only_if_exists makes the server create an unknown name, so XCB_ATOM_NONE here
// means that the request failed.
xcb_atom_t atom(const char* name)
{
    xcb_connection_t* c = x11::connection();
    x11::Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Empty when the request fails, the property is absent or its type is not the one asked for. The
// limit of 4096 counts four-byte units: at most 16384 bytes, or 4096 window ids, are read.
QByteArray property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    xcb_connection_t* c = x11::connection();
    x11::Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 4096), nullptr));
    if (!reply || reply->type == XCB_ATOM_NONE)
        return {};
    return QByteArray(
        static_cast<const char*>(xcb_get_property_value(reply.get())), xcb_get_property_value_length(reply.get()));
}

std::vector<xcb_window_t> windows(const QByteArray& bytes)
{
    // The division drops an incomplete id at the end: 10 bytes give 2 ids. Copying avoids reading
    // ids in place from bytes that may not be aligned for them.
    std::vector<xcb_window_t> result(size_t(bytes.size()) / sizeof(xcb_window_t));
    std::memcpy(result.data(), bytes.constData(), result.size() * sizeof(xcb_window_t));
    return result;
}

} // namespace

// The title must match exactly, and the first match in the list wins. The window manager keeps
// _NET_CLIENT_LIST, so a window it does not manage is not found.
std::optional<xcb_window_t> clientNamed(const QString& title)
{
    const xcb_window_t root = x11::rootWindow();
    const xcb_atom_t utf8 = atom("UTF8_STRING");
    for (xcb_window_t window : windows(property(root, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW))) {
        QByteArray name = property(window, atom("_NET_WM_NAME"), utf8);
        // Some clients set only the older WM_NAME.
        if (name.isEmpty())
            name = property(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
        if (QString::fromUtf8(name) == title)
            return window;
    }
    return std::nullopt;
}

std::optional<SessionTerminals> sessionTerminals()
{
    const auto one = clientNamed(QStringLiteral("nivola-xterm-one"));
    const auto two = clientNamed(QStringLiteral("nivola-xterm-two"));
    if (!one || !two)
        return std::nullopt;
    return SessionTerminals{*one, *two};
}

double windowOpacity(xcb_window_t window)
{
    const QByteArray value = property(window, atom("_NET_WM_WINDOW_OPACITY"), XCB_ATOM_CARDINAL);
    if (value.size() < qsizetype(sizeof(std::uint32_t)))
        return 1;
    std::uint32_t opacity = 0;
    std::memcpy(&opacity, value.constData(), sizeof opacity);
    // The property is a fraction of the full 32-bit range: 0x80000000 gives about 0.5. A window
    // without it counts as opaque, hence the 1 above.
    return double(opacity) / 0xffffffffU;
}

// The reply's child is a direct child of the root, so under a window manager that puts clients
// into frames this is the frame, not the client. It is zero over the bare root.
xcb_window_t topWindowUnderPointer()
{
    xcb_connection_t* c = x11::connection();
    x11::Reply<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(c, xcb_query_pointer(c, x11::rootWindow()), nullptr));
    return pointer ? pointer->child : xcb_window_t(XCB_WINDOW_NONE);
}

// The geometry's own position is relative to the parent window, so only the size is taken from it;
// translating the window's (0, 0) to the root gives its place on the screen.
QRect rootGeometry(xcb_window_t window)
{
    xcb_connection_t* c = x11::connection();
    x11::Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    x11::Reply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, x11::rootWindow(), 0, 0), nullptr));
    if (!geometry || !origin)
        return {};
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

xcb_window_t activeWindow()
{
    const auto list = windows(property(x11::rootWindow(), atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW));
    return list.empty() ? 0 : list.front();
}

QImage grabScreen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

QStringList windowClass(xcb_window_t window)
{
    const QByteArray bytes = property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
    QStringList parts;
    // Each string in WM_CLASS ends in a zero byte, so "a\0b\0" splits into three parts, the last
    // of them empty and dropped.
    for (const QByteArray& part : bytes.split('\0')) {
        if (!part.isEmpty())
            parts.append(QString::fromLocal8Bit(part));
    }
    return parts;
}

// Depth first: each child is followed by everything below it, and `top` itself is left out. A
// window that disappears during the walk adds nothing below it.
std::vector<xcb_window_t> descendants(xcb_window_t top)
{
    xcb_connection_t* c = x11::connection();
    std::vector<xcb_window_t> result;
    x11::Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr));
    if (!tree)
        return result;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        result.push_back(children[i]);
        for (xcb_window_t below : descendants(children[i]))
            result.push_back(below);
    }
    return result;
}

// Returns -1 both when the program cannot be started and when it runs longer than ten seconds;
// `output` is then left untouched. A program still running is killed as `process` goes out of
// scope.
int runTool(const QString& program, const QStringList& arguments, QByteArray* output)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000))
        return -1;
    if (output)
        *output = process.readAllStandardOutput();
    return process.exitCode();
}

namespace {

int sessionCompositor(const QString& action)
{
    return runTool(
        qEnvironmentVariable("NIVOLA_DESKTOP_SESSION"), {QStringLiteral("compositor"), action, desktopSessionState()});
}

} // namespace

bool setDesktopPicture(const QColor& colour)
{
    return runTool(QStringLiteral("hsetroot"), {QStringLiteral("-solid"), colour.name()}) == 0;
}

CompositorStopped::CompositorStopped()
    : m_stopped(sessionCompositor(QStringLiteral("stop")) == 0)
{
}

CompositorStopped::~CompositorStopped()
{
    // Runs even when the stop failed, so the session is asked for a compositor either way.
    sessionCompositor(QStringLiteral("start"));
}

DesktopPictureRemoved::DesktopPictureRemoved()
    : m_removed(runTool(QStringLiteral("xprop"),
                    {QStringLiteral("-root"), QStringLiteral("-remove"), QStringLiteral("_XROOTPMAP_ID"),
                        QStringLiteral("-remove"), QStringLiteral("ESETROOT_PMAP_ID")})
        == 0)
{
}

DesktopPictureRemoved::~DesktopPictureRemoved()
{
    // The removed pixmap ids were not kept, so the picture is made anew from the session's colour.
    setDesktopPicture(sessionDesktop);
}

// The tool's success alone does not count: the window manager must also name the window in
// _NET_ACTIVE_WINDOW before waitUntil's default time runs out.
bool activate(xcb_window_t window)
{
    return runTool(QStringLiteral("xdotool"),
               {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window)})
        == 0
        && waitUntil([&] { return activeWindow() == window; });
}

bool click(QPoint point)
{
    // Move away first: xdotool's --sync waits forever when the pointer is already there.
    runTool(u"xdotool"_s, {u"mousemove"_s, u"--sync"_s, u"5"_s, u"5"_s});
    // Move and click share one xdotool run, so the button is pressed only after --sync has seen
    // the pointer move.
    return runTool(u"xdotool"_s,
               {u"mousemove"_s, u"--sync"_s, QString::number(point.x()), QString::number(point.y()), u"click"_s,
                   u"1"_s})
        == 0;
}

bool isTerminalWhite(const QColor& colour)
{
    return colour.red() > 230 && colour.green() > 230 && colour.blue() > 230;
}

int lightnessRange(const QImage& picture, const QRect& area)
{
    int darkest = 255;
    int lightest = 0;
    // Keeps pixelColor within the picture. If nothing of the area is left, the loops do not run
    // and 0 - 255 is raised to 0 at the end; lightness from 40 to 240 gives 200.
    const QRect inside = area & picture.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const int lightness = picture.pixelColor(x, y).lightness();
            darkest = std::min(darkest, lightness);
            lightest = std::max(lightest, lightness);
        }
    }
    return std::max(0, lightest - darkest);
}

// Returns without waiting for the window: until the window manager lists it, window() gives 0 and
// area() an empty rectangle.
TextTerminal::TextTerminal(const QString& title, QPoint at, QSize characters, int lines)
    : m_title(title)
{
    // Lines of wide and narrow letters, and then it waits.
    const QString fill
        = u"yes 'MWMWMW Hello #### Illl1 0000 mmmm xterm text behind a card' | head -n %1; exec sleep 3600"_s.arg(
            lines);
    // The size is in characters and the position in pixels: 80 by 24 at (100, 50) becomes
    // "80x24+100+50".
    const QString geometry = u"%1x%2+%3+%4"_s.arg(characters.width()).arg(characters.height()).arg(at.x()).arg(at.y());
    m_process.start(u"xterm"_s,
        {u"-geometry"_s, geometry, u"-title"_s, title, u"-bg"_s, u"white"_s, u"-fg"_s, u"black"_s, u"-e"_s, u"sh"_s,
            u"-c"_s, fill});
}

TextTerminal::~TextTerminal()
{
    m_process.kill();
    m_process.waitForFinished(5000);
}

// Looked up by title on each call, so the title must be unique in the session for this to be the
// right terminal.
xcb_window_t TextTerminal::window()
{
    return clientNamed(m_title).value_or(0);
}

QRect TextTerminal::area()
{
    const xcb_window_t shown = window();
    return shown != 0 ? rootGeometry(shown) : QRect();
}

} // namespace nivola::test
