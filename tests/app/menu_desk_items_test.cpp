#include "app/layer.h"
#include "app_fixtures.h"
#include "support/qt_printers.h"

namespace nivola::app {
namespace {

using namespace Qt::StringLiterals;

class MenuDeskItemsTest : public test::MenuTest {
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        settings().setWeather(ScreenWeather::snow);
        events().events.clear();
    }
};

TEST_F(MenuDeskItemsTest, SendSnowploughReportsItselfAndSendsIt)
{
    ASSERT_TRUE(click({u"Send snowplough"_s}));
    EXPECT_EQ(calls, QStringList{u"plough"_s});
    EXPECT_EQ(menuClicks(), QStringList{u"send snowplough"_s});
}

TEST_F(MenuDeskItemsTest, SendSnowmenReportsItselfAndSendsTheFight)
{
    ASSERT_TRUE(click({u"Send snowmen"_s}));
    EXPECT_EQ(calls, QStringList{u"snowmen"_s});
    EXPECT_EQ(menuClicks(), QStringList{u"send snowmen"_s});
}

TEST_F(MenuDeskItemsTest, SendYetiReportsItselfAndSendsIt)
{
    ASSERT_TRUE(click({u"Send Yeti"_s}));
    EXPECT_EQ(calls, QStringList{u"yeti"_s});
    EXPECT_EQ(menuClicks(), QStringList{u"send yeti"_s});
}

TEST_F(MenuDeskItemsTest, SendElvesReportsItselfAndSendsThem)
{
    ASSERT_TRUE(click({u"Send elves"_s}));
    EXPECT_EQ(calls, QStringList{u"elves"_s});
    EXPECT_EQ(menuClicks(), QStringList{u"send elves"_s});
}

TEST_F(MenuDeskItemsTest, SendSantaReportsItselfAndSendsHim)
{
    ASSERT_TRUE(click({u"Send Santa"_s}));
    EXPECT_EQ(calls, QStringList{u"santa"_s});
    EXPECT_EQ(menuClicks(), QStringList{u"send santa"_s});
}

TEST_F(MenuDeskItemsTest, SendTrainReportsAVisitAndSendsIt)
{
    ASSERT_TRUE(click({u"Send train"_s}));
    EXPECT_EQ(calls, QStringList{u"train"_s});
    EXPECT_EQ(menuClicks(), QStringList{u"train visit"_s});
}

TEST_F(MenuDeskItemsTest, DecorateOpensThePickerOrClosesIt)
{
    ASSERT_TRUE(click({u"Decorate"_s}));
    EXPECT_TRUE(actions.pickerOpen);
    ASSERT_TRUE(click({u"Decorate"_s}));
    EXPECT_FALSE(actions.pickerOpen);
    EXPECT_EQ(menuClicks(), (QStringList{u"decorate"_s, u"decorate"_s}));
}

TEST_F(MenuDeskItemsTest, OpenHomeReportsItselfAndOpensTheMainWindow)
{
    ASSERT_TRUE(click({u"Open Home"_s}));
    EXPECT_EQ(calls, QStringList{u"main window"_s});
    EXPECT_EQ(menuClicks(), QStringList{u"open nivola"_s});
    const std::vector<MenuItem> items = build();
    EXPECT_EQ(test::findItem(items, {u"Open Home"_s})->icon.name, u"home"_s);
}

TEST_F(MenuDeskItemsTest, QuitIsLastAndReportsNothing)
{
    const std::vector<MenuItem> items = build();
    const MenuItem& quit = items.back();
    EXPECT_TRUE(quit.quitShortcut);
    EXPECT_EQ(quit.icon.name, u"logout"_s);
    quit.run();
    EXPECT_EQ(calls, QStringList{u"quit"_s});
    EXPECT_TRUE(menuClicks().isEmpty());
}

} // namespace
} // namespace nivola::app
