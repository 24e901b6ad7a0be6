/*
 * Checks in a live X session that a single opened CurrentWorkspace follows the window manager, by
 * switching desktops with xdotool and reading until the number agrees.
 */
#include "platform/layer.h"
#include "platform/x11/current_workspace.h"
#include "support/wait.h"
#include "support/x11_tools.h"

#include <gtest/gtest.h>

namespace nivola::platform {
namespace {

using namespace Qt::StringLiterals;

// The workspace the window manager shows, read again at each asking.
TEST(CurrentWorkspace, ReadsTheWorkspaceTheWindowManagerShows)
{
    const std::optional<x11::CurrentWorkspace> workspace = x11::CurrentWorkspace::open();
    ASSERT_TRUE(workspace);
    EXPECT_EQ(workspace->read(), 0);
    test::runTool(u"xdotool"_s, {u"set_desktop"_s, u"1"_s});
    EXPECT_TRUE(test::waitUntil([&] { return workspace->read() == 1; }, 5000));
    // Going back also leaves the session on desktop 0, where the first check expects it.
    test::runTool(u"xdotool"_s, {u"set_desktop"_s, u"0"_s});
    EXPECT_TRUE(test::waitUntil([&] { return workspace->read() == 0; }, 5000));
}

} // namespace
} // namespace nivola::platform
