#include "delegate_fixtures.h"

#include "app/app_notifications.h"
#include "app/nivola_app.h"
#include "app/status_item.h"
#include "support/qt_printers.h"
#include "support/wait.h"

#include <QWidget>

namespace nivola {
namespace {

using namespace Qt::StringLiterals;

class NivolaAppTest : public test::DelegateTest {
protected:
    // The program, its later parts connected when `connected`.
    NivolaApp& start(QStringList arguments, bool connected = false)
    {
        m_app.reset();
        m_app = std::make_unique<NivolaApp>(services(std::move(arguments), m_clock));
        if (connected)
            connectParts(m_app->delegate());
        m_app->mainWindow().mainWindowFactory = [this] {
            ++made;
            return new QWidget;
        };
        m_app->launch();
        return *m_app;
    }

    QWidget* shownMainWindow()
    {
        QWidget* window = m_app->mainWindow().window();
        return window && window->isVisible() ? window : nullptr;
    }

    std::unique_ptr<NivolaApp> m_app;
    int made = 0;
};

TEST_F(NivolaAppTest, AnOrdinaryStartShowsTheMainWindow)
{
    NivolaApp& app = start({u"nivola"_s});
    QWidget* window = shownMainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), u"Nivola"_s);
    EXPECT_EQ(window->objectName(), u"main"_s);
    ASSERT_NE(app.statusItem(), nullptr);
    EXPECT_EQ(app.statusItem()->menu().actions().front()->text(), u"Snow"_s);
}

TEST_F(NivolaAppTest, AQuietStartNeverShowsTheMainWindowButALaterOpeningDoes)
{
    stored().setBoolean("seenWelcome", true);
    launch();
    NivolaApp& app = start({u"nivola"_s, u"--quiet"_s});
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(quietStart()) << "a later opening must show the window";
    const auto opened = std::find_if(events().events.begin(), events().events.end(),
        [](const auto& event) { return event.name == u"app opened"_s; });
    ASSERT_NE(opened, events().events.end());
    EXPECT_EQ(opened->properties.value(u"quiet"_s), true);

    app.relaunched({u"nivola"_s, u"--quiet"_s}); // the autostart entry again
    EXPECT_EQ(made, 0);
    app.relaunched({u"nivola"_s});
    EXPECT_NE(shownMainWindow(), nullptr);
}

TEST_F(NivolaAppTest, OpeningTheMainWindowAgainBringsTheSameWindowBack)
{
    stored().setBoolean("seenWelcome", true);
    launch();
    NivolaApp& app = start({u"--quiet"_s});
    Q_EMIT AppNotifications::shared().openNivola();
    QWidget* first = shownMainWindow();
    ASSERT_NE(first, nullptr);
    first->close();
    app.menuActions().openMainWindow(); // "Open Home"
    Q_EMIT AppNotifications::shared().openNivola();
    EXPECT_EQ(shownMainWindow(), first);
    EXPECT_EQ(made, 1);
}

TEST_F(NivolaAppTest, WithoutTheMainWindowsCodeNothingOpens)
{
    m_app = std::make_unique<NivolaApp>(services({u"nivola"_s}, m_clock));
    m_app->launch();
    EXPECT_EQ(m_app->mainWindow().window(), nullptr);
    m_app->relaunched({u"nivola"_s});
    EXPECT_EQ(m_app->mainWindow().window(), nullptr);
}

TEST_F(NivolaAppTest, TheMenuActsOnlyOnThePartsThatAreThere)
{
    MenuActions& menu = start({u"--quiet"_s}).menuActions();
    menu.sendPlough();
    menu.sendSanta(true);
    menu.sendSnowmen();
    menu.sendYeti();
    menu.sendElves();
    menu.sendTrain();
    menu.playComputer();
    menu.playFriend({u"2"_s, u"Tom"_s, true});
    menu.playStranger();
    EXPECT_EQ(menu.summonTrain(std::nullopt), Train::Summons::noSnow);
    EXPECT_TRUE(menu.destinations().empty());
    // The decorations are the program's own.
    menu.openDecoratePicker();
    EXPECT_TRUE(menu.decoratePickerOpen());
    EXPECT_FALSE(menu.decorateIcon().isNull());
    menu.closeDecoratePicker();
    EXPECT_FALSE(menu.decoratePickerOpen());

    MenuActions& connected = start({u"--quiet"_s}, true).menuActions();
    friends(m_app->delegate()).places = {{u"2"_s, u"Tom"_s, true}};
    steps.list.clear();
    connected.sendPlough();
    connected.sendSanta(true);
    connected.sendSnowmen();
    connected.sendYeti();
    connected.sendElves();
    connected.sendTrain();
    EXPECT_EQ(connected.summonTrain(connected.destinations().front()), Train::Summons::busy);
    connected.playComputer();
    connected.playFriend(connected.destinations().front());
    connected.playStranger();
    EXPECT_EQ(steps.list,
        (QStringList{u"plough"_s, u"santa to the dock"_s, u"fight"_s, u"yeti"_s, u"elves"_s, u"train visit"_s,
            u"summon for 2"_s, u"computer"_s, u"play 2"_s, u"stranger"_s}));
    connected.openDecoratePicker();
    EXPECT_TRUE(connected.decoratePickerOpen());
    connected.closeDecoratePicker();
    EXPECT_FALSE(connected.decoratePickerOpen());
}

TEST_F(NivolaAppTest, VisitorsSentWhileTheGameHoldsTheFocusComeLaterOncePerKind)
{
    MenuActions& menu = start({u"--quiet"_s}, true).menuActions();
    m_clock.advance(AppDelegate::wallpaperRepairDelay);
    steps.list.clear();
    m_attention.holdFocus();
    menu.sendSnowmen();
    menu.sendElves();
    menu.sendSnowmen();
    menu.sendTrain();
    EXPECT_TRUE(steps.list.isEmpty());
    m_attention.releaseFocus();
    m_clock.advance(AttentionQueue::firstReleaseDelay + 2 * AttentionQueue::releaseInterval);
    // Each in the snow world's own queued form, which asks the queue again.
    EXPECT_EQ(steps.list, (QStringList{u"queued elves"_s, u"queued snowmen"_s, u"queued train"_s}));
}

} // namespace
} // namespace nivola
