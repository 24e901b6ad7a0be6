#include "app/app_notifications.h"
#include "app/app_state.h"
#include "app/nivola_app.h"
#include "app/status_item.h"
#include "core/attention_queue.h"
#include "core/core_fixtures.h"
#include "platform/xdg_autostart.h"
#include "support/qt_printers.h"
#include "support/wait.h"

#include <QTemporaryDir>
#include <QWidget>

namespace nivola {
namespace {

using namespace Qt::StringLiterals;

class NivolaAppTest : public test::SettingsTest {
protected:
    void SetUp() override
    {
        quietStart() = false;
        launch();
    }

    NivolaApp& start(QStringList arguments)
    {
        m_app = std::make_unique<NivolaApp>(AppDelegate::Services{
            stored(), m_power, events(), m_clock, m_autostart, m_attention, std::move(arguments), nullptr});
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

    QTemporaryDir m_home;
    XdgAutostart m_autostart{
        m_home.filePath(u"autostart"_s), {u"/usr/bin/nivola"_s, ProgramPlace::installed}, {u"--quiet"_s}};
    AttentionQueue m_attention{m_clock};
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
    m_app = std::make_unique<NivolaApp>(
        AppDelegate::Services{stored(), m_power, events(), m_clock, m_autostart, m_attention, {u"nivola"_s}, nullptr});
    m_app->launch();
    EXPECT_EQ(m_app->mainWindow().window(), nullptr);
    m_app->relaunched({u"nivola"_s});
    EXPECT_EQ(m_app->mainWindow().window(), nullptr);
}

} // namespace
} // namespace nivola
