#include "platform/clock.h"
#include "platform/dock_watch.h"
#include "platform/layer.h"
#include "platform/linux/plank_dock_items.h"
#include "platform/linux/plank_dock_zoom.h"
#include "platform/x11/desktop_watch.h"
#include "platform/x11/x11_dock_watch.h"
#include "root_windows.h"
#include "support/test_environment.h"
#include "support/wait.h"
#include "support/x11_tools.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QScopeGuard>
#include <gtest/gtest.h>
#include <xcb/shape.h>

namespace nivola::platform {
namespace {

using namespace Qt::StringLiterals;

const QUrl terminalEntry(u"file:///usr/share/applications/debian-xterm.desktop"_s);
const QUrl editorEntry(u"file:///usr/share/applications/vim.desktop"_s);

// Where plank takes the pointer, read straight from the server: what one sees of the dock.
QRect plankInputRegion(xcb_window_t plank)
{
    xcb_connection_t* c = x11::connection();
    x11::Reply<xcb_shape_get_rectangles_reply_t> input(
        xcb_shape_get_rectangles_reply(c, xcb_shape_get_rectangles(c, plank, XCB_SHAPE_SK_INPUT), nullptr));
    if (!input)
        return {};
    QRect bounds;
    const xcb_rectangle_t* r = xcb_shape_get_rectangles_rectangles(input.get());
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(input.get()); ++i)
        bounds |= QRect(r[i].x, r[i].y, r[i].width, r[i].height);
    return bounds.translated(test::rootGeometry(plank).topLeft());
}

const DockReading* dockOf(const DockWatch& watch, const QString& className)
{
    for (const DockReading& dock : watch.docks()) {
        if (test::windowClass(dock.window).value(1) == className)
            return &dock;
    }
    return nullptr;
}

// Sets (or with no value, resets) a setting of plank's first dock, as its preferences do.
bool setPlankSetting(const QString& key, const QString& value = QString())
{
    QProcess gsettings;
    gsettings.setProcessEnvironment(test::sessionEnvironment());
    const QString dock = u"net.launchpad.plank.dock.settings:/net/launchpad/plank/docks/dock1/"_s;
    gsettings.start(
        u"gsettings"_s, value.isNull() ? QStringList{u"reset"_s, dock, key} : QStringList{u"set"_s, dock, key, value});
    return gsettings.waitForFinished() && gsettings.exitCode() == 0;
}

bool plankItems(const QString& method, const QUrl& launcher)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        u"net.launchpad.plank"_s, u"/net/launchpad/plank/dock1"_s, u"net.launchpad.plank.Items"_s, method);
    call.setArguments({launcher.toString()});
    return QDBusConnection::sessionBus().call(call).type() == QDBusMessage::ReplyMessage;
}

class DockWatchDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_watch) << "no X display";
        m_items = std::make_unique<PlankDockItems>(QDBusConnection::sessionBus(), Clock::system());
        // The settings database is the session's, not the test's private one.
        m_zoom = std::make_unique<PlankDockZoom>(QDBusConnection::sessionBus(), test::sessionEnvironment());
        m_docks = std::make_unique<x11::X11DockWatch>(*m_watch, m_items.get(), m_zoom.get());
        // Plank answers on the bus a moment later, and its items may still be sliding into place
        // after an earlier test took one away.
        ASSERT_TRUE(test::waitUntil([&] { return settled(1); })) << "plank told no items where it shows them";
    }

    // Plank shows `count` items, each where the dock one sees shows it, and both have stopped
    // moving: the dock has slid up into the whole band it reserves (it does so after it starts),
    // and the items into their places.
    bool settled(size_t count) const
    {
        const DockReading* plank = dockOf(*m_docks, u"Plank"_s);
        if (!plank || !m_items->settled() || plank->icons.size() != count
            || plank->ledge != plankInputRegion(plank->window))
            return false;
        const x11::ClientState* client = m_watch->client(plank->window);
        if (!client || !client->strut || plank->ledge.height() != int(client->strut->bottom))
            return false;
        return std::all_of(plank->icons.begin(), plank->icons.end(),
            [&](const auto& icon) { return plank->ledge.contains(icon.second); });
    }

    std::unique_ptr<x11::DesktopWatch> m_watch = x11::DesktopWatch::open();
    std::unique_ptr<PlankDockItems> m_items;
    std::unique_ptr<PlankDockZoom> m_zoom;
    std::unique_ptr<x11::X11DockWatch> m_docks;
};

TEST_F(DockWatchDesktop, FindsPlankAtTheBottomWithTheLedgeOneSees)
{
    const DockReading* plank = dockOf(*m_docks, u"Plank"_s);
    ASSERT_TRUE(plank);
    EXPECT_EQ(plank->edge, DockEdge::bottom);
    EXPECT_FALSE(plank->autohide);
    EXPECT_EQ(plank->frame, QRect(0, 940, 1920, 140)); // its window, room for zooming icons
    // The ledge: where it takes the pointer, 60 pixels high at the bottom, in the middle.
    EXPECT_EQ(plank->ledge, plankInputRegion(plank->window));
    EXPECT_EQ(plank->ledge.height(), 60);
    EXPECT_EQ(plank->ledge.bottom(), 1079);
    EXPECT_LE(std::abs(plank->ledge.center().x() - 960), 1);
    EXPECT_LT(plank->ledge.width(), 200);
    // Its one item, the terminals' launcher, fills its slice of the ledge.
    ASSERT_TRUE(plank->icons.contains(terminalEntry));
    EXPECT_EQ(plank->icons.at(terminalEntry).center().x(), plank->ledge.center().x());
    EXPECT_EQ(plank->pid, m_items->pid());
    EXPECT_EQ(ledgeDock(m_docks->docks()), plank);

    const DockReading* panel = dockOf(*m_docks, u"Tint2"_s);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->edge, DockEdge::top);
    EXPECT_EQ(panel->ledge, QRect(1720, 0, 200, 28));
    EXPECT_TRUE(panel->icons.empty());
}

TEST_F(DockWatchDesktop, FollowsItemsComingAndGoing)
{
    const QRect oneItem = dockOf(*m_docks, u"Plank"_s)->ledge;
    ASSERT_TRUE(plankItems(u"Add"_s, editorEntry));
    const bool grew = test::waitUntil([&] { return settled(2); });
    const DockReading two = *dockOf(*m_docks, u"Plank"_s);
    ASSERT_TRUE(plankItems(u"Remove"_s, editorEntry));
    ASSERT_TRUE(grew);
    EXPECT_GT(two.ledge.width(), oneItem.width());
    EXPECT_FALSE(two.icons.at(terminalEntry).intersects(two.icons.at(editorEntry)));
    EXPECT_LT(two.icons.at(terminalEntry).x(), two.icons.at(editorEntry).x()); // added at the end

    EXPECT_TRUE(test::waitUntil([&] { return settled(1) && dockOf(*m_docks, u"Plank"_s)->ledge == oneItem; }));
}

TEST_F(DockWatchDesktop, TellsHowFarPlankMagnifiesItsIcons)
{
    const auto magnified = [&] { return dockOf(*m_docks, u"Plank"_s)->magnifiedSize; };
    EXPECT_EQ(magnified(), std::nullopt) << "the session's plank does not zoom";
    // Other tests find plank as the session started it.
    const auto restore = qScopeGuard([] {
        setPlankSetting(u"zoom-enabled"_s);
        setPlankSetting(u"zoom-percent"_s);
    });
    ASSERT_TRUE(setPlankSetting(u"zoom-percent"_s, u"150"_s));
    ASSERT_TRUE(setPlankSetting(u"zoom-enabled"_s, u"true"_s));
    // Its 48-pixel icons grow to half as large again.
    EXPECT_TRUE(test::waitUntil([&] { return magnified() == 72; }));
    ASSERT_TRUE(setPlankSetting(u"zoom-percent"_s, u"200"_s));
    EXPECT_TRUE(test::waitUntil([&] { return magnified() == 96; }));
    ASSERT_TRUE(setPlankSetting(u"zoom-enabled"_s, u"false"_s));
    EXPECT_TRUE(test::waitUntil([&] { return magnified() == std::nullopt; }));
}

} // namespace
} // namespace nivola::platform
