/*
 * Checks windowOwners on fixed lists, without a display: first where a window's name comes from,
 * then which windows are listed at all. The process name is tried with the running test program
 * itself, the one process sure to exist.
 */
#include "platform/layer.h"
#include "platform/linux/process_name.h"
#include "platform/window_list.h"
#include "platform/window_owners.h"
#include "support/qt_printers.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <unistd.h>

namespace nivola::platform {
namespace {

using namespace Qt::StringLiterals;

// A list with fixed contents. It owns the windows, so the reference from windows() holds as long
// as the object lives.
class GivenWindows final : public WindowList {
public:
    explicit GivenWindows(std::vector<ListedWindow> windows)
        : m_windows(std::move(windows))
    {
    }
    const std::vector<ListedWindow>& windows() const override { return m_windows; }

private:
    std::vector<ListedWindow> m_windows;
};

ListedWindow window(uint32_t id, std::optional<int32_t> pid, const QString& className)
{
    ListedWindow w;
    w.id = id;
    w.pid = pid;
    w.className = className;
    return w;
}

// A process number no system hands out: above the kernel's largest pid_max.
constexpr int32_t noProcess = 0x7ffffff0;

TEST(WindowOwners, NameTheProcessElseTheClassElseTheNumber)
{
    // Linux keeps at most 15 characters of a process name, so a program called
    // nivola_platform_tests would read as nivola_platform.
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName().left(15);
    // Asserted first, because the owner of window 1 below is compared with the same text.
    ASSERT_EQ(processName(getpid()), self);
    EXPECT_TRUE(processName(noProcess).isEmpty());

    // Each window lacks one more source than the last: 1 has a live process, which beats its
    // class; 2 has a dead one and falls back to the class; 3 has no process number; 4 has no class
    // either and is named "4".
    const GivenWindows list({
        window(1, getpid(), u"Ignored"_s),
        window(2, noProcess, u"XTerm"_s), // a process gone, or one of another machine
        window(3, std::nullopt, u"Plank"_s),
        window(4, std::nullopt, {}),
    });
    const WindowOwners owners = windowOwners(list);
    EXPECT_EQ(owners, (WindowOwners{{1, self}, {2, u"XTerm"_s}, {3, u"Plank"_s}, {4, u"4"_s}}));
}

TEST(WindowOwners, ListOnlyApplicationWindowsOnScreen)
{
    std::vector<ListedWindow> windows;
    // Each window starts as a plain listed one, so what its change does shows in isolation.
    auto add = [&](uint32_t id, auto change) {
        ListedWindow w = window(id, std::nullopt, u"App"_s);
        change(w);
        windows.push_back(w);
    };
    add(1, [](ListedWindow&) {});
    add(2, [](ListedWindow& w) { w.states.hidden = true; });
    add(3, [](ListedWindow& w) { w.onCurrentDesktop = false; });
    add(4, [](ListedWindow& w) {
        w.type = WindowType::dock;
        w.layer = windowLevel::dock;
    });
    add(5, [](ListedWindow& w) { w.layer = windowLevel::desktopIcon; }); // a widget kept below
    add(6, [](ListedWindow& w) { w.layer = windowLevel::floating; });
    add(7, [](ListedWindow& w) { w.ownProcess = true; }); // the program's own windows carry snow too
    // Number 0 stands for no window in X and must not become an owner.
    add(0, [](ListedWindow&) {});
    // Of two with one number, the later wins.
    add(1, [](ListedWindow& w) { w.className = u"Later"_s; });

    const WindowOwners owners = windowOwners(GivenWindows(std::move(windows)));
    // Hidden, on another desktop, dock, below normal and number 0 all drop out; floating and the
    // program's own stay.
    EXPECT_EQ(owners, (WindowOwners{{1, u"Later"_s}, {6, u"App"_s}, {7, u"App"_s}}));
    EXPECT_TRUE(windowOwners(GivenWindows({})).empty());
}

} // namespace
} // namespace nivola::platform
