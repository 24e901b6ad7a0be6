/*
 * Shows the main window on an X display and clicks its changelog tab as a user would. The test
 * stores an older seen version, builds the window from the shared services and waits until it is
 * on screen, then follows the click to the open tab, the cleared mark and the updated setting.
 */
#include "desktop_fixtures.h"
#include "news/layer.h"

#include "news/changelog.h"
#include "news/changelog_card.h"
#include "news/changelog_tab.h"
#include "support/qt_printers.h"
#include "support/wait.h"
#include "support/x11_tools.h"
#include "windows/home_view.h"
#include "windows/main_view.h"
#include "windows/tab_bar.h"
#include "windows/tab_services.h"

#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

namespace nivola::news {
namespace {

using namespace Qt::StringLiterals;
using windows::HomeView;

class ChangelogDesktopTest : public windows::TabTest {
protected:
    ~ChangelogDesktopTest() override { window.reset(); }

    std::unique_ptr<windows::MainView> window;
};

TEST_F(ChangelogDesktopTest, TheTabListsTheNewestVersionFirstAndATapClearsItsMark)
{
    defaults.setText(u"seenChangelog"_s, u"2.2.1"_s); // the version before this update
    services.changelogTab = {[](QWidget* parent) { return new ChangelogTab(parent); }, Changelog::newestNumber()};
    window = std::make_unique<windows::MainView>(services);
    window->show();
    // The click goes through the X server, so the window has to be exposed first. isVisible is
    // asked before windowHandle, which is null until the native window exists.
    ASSERT_TRUE(test::waitUntil([&] { return window->isVisible() && window->windowHandle()->isExposed(); }, patience));

    windows::TabButton* button = window->home()->tabBar()->button(HomeView::Tab::changelog);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->badge(), 1);

    // A real click on the tab, through the X server.
    const QPoint middle = button->mapToGlobal(button->rect().center()) * button->devicePixelRatio();
    // mapToGlobal answers in points while the X server counts device pixels: (100, 40) at a ratio
    // of 2 is clicked at (200, 80).
    ASSERT_TRUE(test::click(middle));
    ASSERT_TRUE(test::waitUntil([&] { return window->home()->tab() == HomeView::Tab::changelog; }, patience));

    const auto* tab = qobject_cast<ChangelogTab*>(window->home()->tabView());
    ASSERT_NE(tab, nullptr);
    ASSERT_FALSE(tab->cards().empty());
    EXPECT_EQ(tab->cards().front()->number(), u"2.3.0");
    EXPECT_TRUE(tab->cards().front()->isVisible());
    EXPECT_EQ(tab->cards().front()->mapTo(tab, QPoint()).y(), ChangelogTab::margin) << "first, at the top";
    EXPECT_EQ(button->badge(), 0);
    EXPECT_EQ(defaults.text(u"seenChangelog"_s), u"2.3.0"_s);
}

} // namespace
} // namespace nivola::news
