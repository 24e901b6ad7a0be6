#include "core/click_label.h"
#include "core/core_fixtures.h"
#include "kit/capsule_button.h"
#include "kit/chips.h"
#include "kit/file_thumbnails.h"
#include "kit/picture_tile.h"
#include "kit/switch_row.h"
#include "kit/toggle_switch.h"
#include "platform/frontmost_application.h"
#include "platform/idle_system.h"
#include "platform/null_desktop.h"
#include "platform/screen_state.h"
#include "support/manual_compositor.h"
#include "support/qt_printers.h"
#include "support/wait.h"
#include "tab_services.h"
#include "weather/screen_saver.h"
#include "windows/layer.h"
#include "windows/screen_saver_tab.h"
#include "windows/try_button.h"

#include <QFile>
#include <QPainter>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>
#include <atomic>
#include <gtest/gtest.h>

namespace nivola::windows {
namespace {

using namespace Qt::StringLiterals;

// The desktop blanks the screen after `blankAfter` minutes of idle; a gated question waits for
// the test to let it answer.
class FakeIdle final : public IdleSystem {
public:
    std::optional<double> idleSeconds() override { return 0.0; }
    bool displaySleepHeld() override { return false; }
    void setAnswering(bool) override { }
    std::optional<int> displaySleepMinutes() const override { return blankAfter.load(); }
    bool desktopStartsFirst(int minutes) const override
    {
        ++asked;
        if (gated)
            gate.acquire();
        return minutes >= blankAfter;
    }
    std::optional<QStringList> settingsCommand() const override { return command; }

    std::atomic<int> blankAfter = 10;
    std::optional<QStringList> command;
    std::atomic<bool> gated = false;
    mutable QSemaphore gate;
    mutable std::atomic<int> asked = 0;
};

// A real saver on a settings file of its own, with the desktop faked, and its page.
class ScreenSaverTabTest : public test::MirrorsTest {
protected:
    ~ScreenSaverTabTest() override
    {
        idle.gated = false;
        idle.gate.release(100);
        // The tiles' thumbnails are read off the GUI thread from `thumbnails`, which goes next.
        page.reset();
        QThreadPool::globalInstance()->waitForDone();
    }

    // The page, shown at a usual size; `command` is the desktop's settings program.
    ScreenSaverTab& open(std::optional<QStringList> command = std::nullopt)
    {
        idle.command = std::move(command);
        saver = std::make_unique<ScreenSaver>(ScreenSaver::Services{defaults, clock, events, settings, idle, screen,
            frontmost, compositor, levels, nullptr, [this](const QScreen&) { return desktopPicture; }});
        page = std::make_unique<ScreenSaverTab>(*saver, thumbnails, events, clock);
        page->resize(640, 900);
        page->show();
        return *page;
    }

    static void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }
    void click(SwitchRow* row) { click(row->toggle()); }
    void pickMinutes(int minutes)
    {
        const auto* choice
            = std::find(ScreenSaverTab::minuteChoices.begin(), ScreenSaverTab::minuteChoices.end(), minutes);
        click(page->minuteChips()->chip(int(choice - ScreenSaverTab::minuteChoices.begin())));
    }
    bool shown(QWidget* widget) const { return widget->isVisibleTo(page.get()); }
    // The warning comes or goes once the check has answered.
    bool warningBecomes(bool warned)
    {
        return test::waitUntil([&] { return shown(page->warningRow()) == warned; });
    }
    std::vector<bool> picked() const
    {
        std::vector<bool> marks;
        for (const PictureTile* tile : page->tiles())
            marks.push_back(tile->picked());
        return marks;
    }

    QTemporaryDir folder;
    Defaults defaults{folder.filePath(u"defaults.json"_s)};
    test::ManualClock clock;
    test::RecordedEvents events{defaults, clock};
    test::TestPowerSource power;
    AppSettings settings{defaults, power, events};
    FakeIdle idle;
    AwakeScreenState screen;
    NullFrontmostApplication frontmost;
    test::ManualCompositor compositor;
    NullWindowLevels levels;
    QImage desktopPicture; // the desktop's own picture on every screen
    FileThumbnails thumbnails;
    std::unique_ptr<ScreenSaver> saver;
    std::unique_ptr<ScreenSaverTab> page;
};

TEST_F(ScreenSaverTabTest, TheSwitchesAndTheMinuteChipsWriteTheSettings)
{
    open();
    // As first launched: off, five minutes, snowing, not shuffling; the minutes wait for "on".
    EXPECT_FALSE(page->onRow()->isOn());
    EXPECT_TRUE(page->snowRow()->isOn());
    EXPECT_FALSE(page->shuffleRow()->isOn());
    EXPECT_EQ(page->minuteChips()->selection(), 2);
    EXPECT_FALSE(shown(page->minutesRow()));

    click(page->onRow());
    EXPECT_TRUE(saver->on());
    EXPECT_EQ(defaults.boolean(u"screenSaver"_s), true);
    EXPECT_TRUE(shown(page->minutesRow()));

    pickMinutes(15);
    EXPECT_EQ(saver->minutes(), 15);
    EXPECT_EQ(defaults.integer(u"screenSaverMinutes"_s), 15);
    EXPECT_EQ(lastClickLabel(), u"chip 15 min"_s);

    click(page->snowRow());
    EXPECT_FALSE(saver->snowing());
    EXPECT_EQ(defaults.boolean(u"screenSaverSnow"_s), false);

    click(page->onRow());
    EXPECT_FALSE(saver->on());
    EXPECT_FALSE(shown(page->minutesRow()));

    // The page follows the saver, whoever changes it.
    saver->setMinutes(7);
    saver->setOn(true);
    EXPECT_TRUE(page->onRow()->isOn());
    EXPECT_EQ(page->minuteChips()->selection(), -1);
}

TEST_F(ScreenSaverTabTest, ShufflingOnSwitchesTheSaverOnAndShufflingOffLeavesIt)
{
    open();
    click(page->shuffleRow());
    EXPECT_TRUE(saver->shuffle());
    EXPECT_TRUE(saver->on());
    EXPECT_TRUE(page->onRow()->isOn());
    EXPECT_TRUE(shown(page->minutesRow()));

    click(page->shuffleRow());
    EXPECT_FALSE(saver->shuffle());
    EXPECT_TRUE(saver->on());
    EXPECT_EQ(defaults.boolean(u"screenSaverShuffle"_s), false);
}

TEST_F(ScreenSaverTabTest, TheGridShowsTheDesktopThenEveryBuiltInPicture)
{
    // The desktop's own picture, as the root window shows it: two halves, red and blue.
    desktopPicture = QImage(1920, 1080, QImage::Format_RGB32);
    desktopPicture.fill(Qt::red);
    QPainter(&desktopPicture).fillRect(960, 0, 960, 1080, Qt::blue);
    open();
    const std::vector<ScreenSaver::Picture>& pictures = ScreenSaver::pictures();
    ASSERT_GE(pictures.size(), 2U);
    ASSERT_EQ(page->tiles().size(), pictures.size() + 1);
    EXPECT_EQ(page->tiles()[0]->picture().name, u"screen saver desktop"_s);
    EXPECT_FALSE(page->tiles()[0]->picture().file);
    EXPECT_TRUE(page->tiles()[0]->picture().image == desktopPicture);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const PictureTile::Picture& shown = page->tiles()[i + 1]->picture();
        EXPECT_EQ(shown.name, u"screen saver "_s + pictures[i].id);
        EXPECT_EQ(shown.file, pictures[i].file);
        EXPECT_NEAR(shown.aspect, ScreenSaverTab::tileAspect, 1e-12);
    }
    // The thumbnails are decoded from the files, the desktop's made from its picture.
    for (const PictureTile* tile : page->tiles())
        EXPECT_TRUE(test::waitUntil([&] { return tile->image().has_value(); })) << tile->picture().name.toStdString();
    const QImage desktop = page->tiles()[0]->image().value_or(QImage());
    ASSERT_FALSE(desktop.isNull());
    EXPECT_EQ(desktop.width() * 9, desktop.height() * 16);
    EXPECT_EQ(desktop.pixelColor(desktop.width() / 4, desktop.height() / 2), QColor(Qt::red));
    EXPECT_EQ(desktop.pixelColor(desktop.width() * 3 / 4, desktop.height() / 2), QColor(Qt::blue));
    // Two columns, 16 apart.
    const QRect first = page->tiles()[0]->geometry();
    const QRect second = page->tiles()[1]->geometry();
    EXPECT_EQ(second.top(), first.top());
    EXPECT_EQ(second.left() - first.right() - 1, 16);
    EXPECT_EQ(page->tiles()[2]->geometry().left(), first.left());
}

TEST_F(ScreenSaverTabTest, WithoutADesktopPictureTheDesktopTileKeepsItsPlaceholder)
{
    open();
    EXPECT_FALSE(page->tiles()[0]->picture().file);
    EXPECT_TRUE(page->tiles()[0]->picture().image.isNull());
    // Every load the page started has run and handed its picture over.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_FALSE(page->tiles()[0]->image());
}

TEST_F(ScreenSaverTabTest, TappingATilePicksItTurnsShufflingOffAndTheSaverOn)
{
    open();
    const std::size_t count = page->tiles().size();
    // The tile of the stored picture wears the mark, until shuffling takes every mark away.
    std::vector<bool> snowman(count, false);
    snowman[1] = true;
    EXPECT_EQ(picked(), snowman);

    for (std::size_t i = 0; i < count; ++i) {
        saver->setOn(false);
        saver->setShuffle(true);
        EXPECT_EQ(picked(), std::vector<bool>(count, false));

        click(page->tiles()[i]);
        const QString id = i == 0 ? u"desktop"_s : ScreenSaver::pictures()[i - 1].id;
        EXPECT_EQ(lastClickLabel(), u"screen saver "_s + id);
        EXPECT_EQ(saver->picture(), id);
        EXPECT_EQ(defaults.text(u"screenSaverPicture"_s), id);
        EXPECT_FALSE(saver->shuffle());
        EXPECT_TRUE(saver->on());
        EXPECT_TRUE(shown(page->minutesRow()));
        std::vector<bool> only(count, false);
        only[i] = true;
        EXPECT_EQ(picked(), only) << id.toStdString();
    }
}

TEST_F(ScreenSaverTabTest, ATryButtonNamesItsPictureAndChangesNoSetting)
{
    open();
    saver->setShuffle(true);
    const QString last = u"screen saver try "_s + ScreenSaver::pictures().back().id;
    click(page->tryButtons().back());
    saver->close(u"input"_s);
    EXPECT_EQ(lastClickLabel(), last);
    EXPECT_EQ(saver->picture(), u"snowman"_s);
    EXPECT_TRUE(saver->shuffle());
    EXPECT_FALSE(saver->on());
    // The try button sits in the tile's bottom trailing corner, 8 in.
    const PictureTile* tile = page->tiles().back();
    const QRect button = page->tryButtons().back()->geometry();
    const QRect area = tile->pictureArea().toAlignedRect();
    EXPECT_EQ(area.right() - button.right(), PictureTile::overlayInset);
    EXPECT_EQ(area.bottom() - button.bottom(), PictureTile::overlayInset);
}

TEST_F(ScreenSaverTabTest, TheWarningShowsWhileTheDesktopWouldBlankTheScreenFirst)
{
    defaults.setBoolean(u"screenSaver"_s, true);
    const QString opened = folder.filePath(u"opened"_s);
    open(QStringList{u"touch"_s, opened});
    ASSERT_TRUE(test::waitUntil([&] { return idle.asked == 1; }));
    EXPECT_TRUE(warningBecomes(false));

    for (const auto& [minutes, warned] : {std::pair{10, true}, {30, true}, {5, false}, {15, true}}) {
        pickMinutes(minutes);
        EXPECT_TRUE(warningBecomes(warned)) << minutes;
    }
    // Only while the saver is on.
    click(page->onRow());
    EXPECT_FALSE(shown(page->warningRow()));
    click(page->onRow());
    EXPECT_TRUE(shown(page->warningRow()));

    // The button reports the minutes and opens the desktop's settings, without a shell.
    ASSERT_TRUE(page->settingsButton());
    click(page->settingsButton());
    ASSERT_FALSE(events.events.empty());
    EXPECT_EQ(events.events.back().name, u"screen saver settings opened"_s);
    EXPECT_EQ(events.events.back().properties.value(u"minutes"_s), 15);
    EXPECT_TRUE(test::waitUntil([&] { return QFile::exists(opened); }));
}

TEST_F(ScreenSaverTabTest, AnAnswerForMinutesNoLongerPickedIsDropped)
{
    defaults.setBoolean(u"screenSaver"_s, true);
    idle.gated = true;
    open(QStringList{u"true"_s});
    idle.gate.release(); // the check of the page coming on screen: 5 minutes
    pickMinutes(30); // the desktop comes first, but the answer waits
    ASSERT_TRUE(test::waitUntil([&] { return idle.asked == 2; }));
    pickMinutes(5);
    idle.gate.release();
    // Checks run one at a time: once 5 is asked, the answer for 30 is on its way to the page.
    ASSERT_TRUE(test::waitUntil([&] { return idle.asked == 3; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown(page->warningRow()));
    idle.gate.release();
    pickMinutes(30);
    idle.gate.release();
    EXPECT_TRUE(warningBecomes(true));
}

TEST_F(ScreenSaverTabTest, WithoutTheDesktopsSettingsTheWarningHasNoButton)
{
    defaults.setBoolean(u"screenSaver"_s, true);
    defaults.setInteger(u"screenSaverMinutes"_s, 30);
    open();
    EXPECT_TRUE(warningBecomes(true));
    EXPECT_FALSE(page->settingsButton());
}

} // namespace
} // namespace nivola::windows
