#include "platform/desktop_pictures.h"
#include "platform/layer.h"

#include <gtest/gtest.h>

namespace nivola::platform {
namespace {

using namespace Qt::StringLiterals;

TEST(DesktopPictures, IsChosenByTheFirstKnownDesktopNamed)
{
    const std::pair<QString, PictureDesktop> rows[]{
        {u"GNOME"_s, PictureDesktop::Gnome},
        {u"ubuntu:GNOME"_s, PictureDesktop::Gnome},
        {u"Budgie:GNOME"_s, PictureDesktop::Gnome},
        {u"X-Cinnamon"_s, PictureDesktop::Cinnamon},
        {u"MATE"_s, PictureDesktop::Mate},
        {u"XFCE"_s, PictureDesktop::Xfce},
        {u"KDE"_s, PictureDesktop::Plasma},
        // Names are matched whole, in any case; the first known one wins.
        {u"kde:GNOME"_s, PictureDesktop::Plasma},
        {u"GNOME-Flashback:GNOME"_s, PictureDesktop::Gnome},
        {u"GNOMEISH"_s, PictureDesktop::Root},
        {u"openbox"_s, PictureDesktop::Root},
        {u"i3"_s, PictureDesktop::Root},
        {u""_s, PictureDesktop::Root},
        {u"::"_s, PictureDesktop::Root},
    };
    for (const auto& [named, desktop] : rows) {
        SCOPED_TRACE(named.toStdString());
        EXPECT_EQ(pictureDesktop(named), desktop);
    }
}

// Offscreen there is no X display: nothing is shown, and a picture set goes nowhere.
TEST(DesktopPictures, WithoutXShowAndSetNothing)
{
    const std::unique_ptr<DesktopPictures> pictures = openDesktopPictures();
    ASSERT_TRUE(pictures);
    EXPECT_FALSE(pictures->pictureFile(u"screen"_s));
    EXPECT_FALSE(pictures->setPicture(u"/nowhere.png"_s, std::nullopt));
    EXPECT_FALSE(pictures->perScreen());
}

} // namespace
} // namespace nivola::platform
