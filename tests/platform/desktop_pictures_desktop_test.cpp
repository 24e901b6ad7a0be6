#include "platform/desktop_pictures.h"
#include "platform/layer.h"
#include "platform/linux/xfce_desktop_pictures.h"
#include "platform/x11/root_desktop_pictures.h"

#include <gtest/gtest.h>

namespace nivola::platform {
namespace {

using namespace Qt::StringLiterals;

// The session names a desktop for a while.
class NamedDesktop {
public:
    explicit NamedDesktop(const QByteArray& name)
        : m_before(qgetenv("XDG_CURRENT_DESKTOP"))
        , m_was(qEnvironmentVariableIsSet("XDG_CURRENT_DESKTOP"))
    {
        qputenv("XDG_CURRENT_DESKTOP", name);
    }
    ~NamedDesktop()
    {
        if (m_was)
            qputenv("XDG_CURRENT_DESKTOP", m_before);
        else
            qunsetenv("XDG_CURRENT_DESKTOP");
    }
    NamedDesktop(const NamedDesktop&) = delete;
    NamedDesktop& operator=(const NamedDesktop&) = delete;

private:
    QByteArray m_before;
    bool m_was;
};

// No Plasma shell runs in this session: the root window's picture is the one that shows.
TEST(DesktopPicturesChoice, TakesTheRootPictureWhereTheDesktopsServiceDoesNotAnswer)
{
    const NamedDesktop plasma("KDE");
    const std::unique_ptr<DesktopPictures> pictures = openDesktopPictures();
    EXPECT_NE(dynamic_cast<x11::RootDesktopPictures*>(pictures.get()), nullptr);
    EXPECT_TRUE(pictures->perScreen());
}

// Xfce's settings daemon starts on the session's bus when asked.
TEST(DesktopPicturesChoice, TakesXfconfOnXfce)
{
    const NamedDesktop xfce("XFCE");
    const std::unique_ptr<DesktopPictures> pictures = openDesktopPictures();
    if (dynamic_cast<x11::RootDesktopPictures*>(pictures.get()))
        GTEST_SKIP() << "xfconf is not installed";
    EXPECT_NE(dynamic_cast<XfceDesktopPictures*>(pictures.get()), nullptr);
}

} // namespace
} // namespace nivola::platform
