/*
 * Drives the whole settings tab, mostly through real clicks, and checks three sides of each
 * action: what the store holds, what the widgets show and which events were recorded. Tests on the
 * fixture open a tab, cast its body to the pane they expect and work on that pane's controls. Time
 * moves only when a test advances the manual clock, so fades can be stopped halfway. A page can be
 * replaced when the pane, the screens or the language change, so the body is fetched again after
 * such a step. A few tests check plain functions or the preloading without a tab.
 */
#include "core/click_label.h"
#include "english_settings.h"
#include "kit/dark_palette.h"
#include "kit/pane_symbols.h"
#include "platform/accessibility_options.h"
#include "platform/case_names.h"
#include "support/wait.h"
#include "texts/help_strings.h"
#include "texts/strings.h"
#include "windows/general_pane.h"
#include "windows/ground_strip.h"
#include "windows/help_pane.h"
#include "windows/help_questions.h"
#include "windows/pane_row.h"
#include "windows/screens_pane.h"
#include "windows/settings_fixture.h"
#include "windows/settings_preload.h"
#include "windows/settings_switch.h"
#include "windows/trust_pane.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QEnterEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextDocumentFragment>
#include <algorithm>

namespace nivola::windows::test {
namespace {

using namespace Qt::StringLiterals;

// A null button fails the test and skips the click, but the assertion leaves only this helper: the
// caller goes on with its next line.
void click(QAbstractButton* button)
{
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// Keeps the addresses handed to the browser.
class OpenedLinks final : public QObject {
    Q_OBJECT
public:
    // The handler is looked up by the slot's name, which is why the class needs Q_OBJECT and a
    // public slot. It applies to the whole process, so it lasts only as long as this object;
    // meanwhile https links land in the list and no browser opens.
    OpenedLinks() { QDesktopServices::setUrlHandler(u"https"_s, this, "open"); }
    ~OpenedLinks() override { QDesktopServices::unsetUrlHandler(u"https"_s); }

    std::vector<QUrl> links;

public Q_SLOTS:
    void open(const QUrl& url) { links.push_back(url); }
};

// Keeps the order of the rows, so comparing the result also checks the order in the sidebar.
std::vector<Pane> sidebar(const SettingsTab& tab)
{
    std::vector<Pane> panes;
    for (const NavRow* row : tab.navRows())
        panes.push_back(row->pane());
    return panes;
}

TEST_F(SettingsTabTest, TheSidebarOffersTheScreensPaneOnlyWithMoreThanOneScreen)
{
    open();
    EXPECT_EQ(sidebar(*tab), (std::vector{Pane::general, Pane::trust, Pane::help}));
    EXPECT_TRUE(tab->navRows().front()->selected());

    // A second screen adds the row and keeps the pane.
    click(tab->navRows().at(1));
    ASSERT_EQ(tab->pane(), Pane::trust);
    connected = screens(2);
    // Changing connected alone tells the tab nothing; this call makes it ask again.
    tab->refreshDisplays();
    EXPECT_EQ(sidebar(*tab), (std::vector{Pane::general, Pane::screens, Pane::trust, Pane::help}));
    EXPECT_EQ(tab->pane(), Pane::trust);

    // Down to one screen, the screens pane gives way to the general one.
    click(tab->navRows().at(1));
    // Index 1 was the trust row with one screen and is the screens row with two.
    ASSERT_NE(qobject_cast<ScreensPane*>(tab->body()), nullptr);
    connected = screens(1);
    tab->refreshDisplays();
    EXPECT_EQ(tab->pane(), Pane::general);
    EXPECT_NE(qobject_cast<GeneralPane*>(tab->body()), nullptr);
    // The page that went still hears the store until it is gone; it keeps to its own screens.
    settings.setScreensOff({u"screen-2"_s});
    QCoreApplication::processEvents();
}

TEST_F(SettingsTabTest, HoveringARowFadesAFaintFillInAndOutButTheSelectedRowKeepsItsOwn)
{
    open();
    NavRow* selected = tab->navRows().front();
    NavRow* other = tab->navRows().back();
    // Sends the event straight to the row, so no real pointer is needed. The fade that follows
    // still waits for the clock to be advanced.
    const auto hover = [](NavRow* row, bool on) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(row, on ? static_cast<QEvent*>(&enter) : &leave);
    };
    hover(selected, true);
    clock.advance(NavRow::hoverFade);
    // The selected row's fill is 0.1. A hover that replaced it with its own 0.05, or added to it,
    // would fail here.
    EXPECT_NEAR(selected->currentFill().alphaF(), 0.1, 0.005);

    EXPECT_EQ(other->currentFill().alpha(), 0);
    hover(other, true);
    // A single frame at 60 a second is less than the whole fade, so the fill must lie strictly
    // between nothing and 0.05. A fill that jumped to its end value would be caught here.
    clock.advance(1.0 / 60);
    const double partway = other->currentFill().alphaF();
    EXPECT_GT(partway, 0.0);
    EXPECT_LT(partway, 0.05);
    // Together with the frame before, this is more time than the fade needs, so it also checks
    // that the fill stops at 0.05 and does not run past it.
    clock.advance(NavRow::hoverFade);
    EXPECT_NEAR(other->currentFill().alphaF(), 0.05, 0.005);
    hover(other, false);
    clock.advance(NavRow::hoverFade);
    EXPECT_EQ(other->currentFill().alpha(), 0);
}

TEST_F(SettingsTabTest, AnotherPaneGetsANewPageAtTheTopAndTheSharedStateStays)
{
    open();
    // Written to the tab's shared state directly, in place of typing and clicking. Both values
    // have to outlive the pages that show them.
    tab->state().helpDraft = u"The snow is"_s;
    tab->state().visitorsOpen = true;
    QScrollArea* first = tab->page();
    first->verticalScrollBar()->setValue(200);
    click(tab->navRows().front()); // the same pane: the page stays
    EXPECT_EQ(tab->page(), first);

    tab->setPane(Pane::help);
    EXPECT_NE(tab->page(), first);
    // The old page was scrolled to 200 and the new one starts at 0, so the scroll position is not
    // part of the state that is carried over.
    EXPECT_EQ(tab->page()->verticalScrollBar()->value(), 0);
    tab->setPane(Pane::general);
    EXPECT_EQ(tab->state().helpDraft, u"The snow is"_s);
    auto* general = qobject_cast<GeneralPane*>(tab->body());
    ASSERT_NE(general, nullptr);
    // The new page reads visitorsOpen and shows the list without a click. isVisibleTo() asks
    // whether the row would show if the pane did, so the answer does not hang on the window being
    // on the screen.
    EXPECT_TRUE(general->visitorRows().front()->isVisibleTo(general));

    // A new tab starts afresh.
    open();
    EXPECT_TRUE(tab->state().helpDraft.isEmpty());
    EXPECT_EQ(tab->pane(), Pane::general);
}

TEST_F(SettingsTabTest, TheGroundStripsSnowBankCoversEveryPage)
{
    // Still, so two pictures of it are alike.
    class Still final : public AccessibilityOptions {
    public:
        bool reduceMotion() const override { return true; }
        bool reduceTransparency() const override { return false; }
    } still;
    tab = std::make_unique<SettingsTab>(services,
        SettingsTab::Environment{[this] { return connected; }, [this] { return fast; }, battery, &dock, &still});
    tab->resize(900, 700);
    tab->show();
    auto* strip = tab->findChild<GroundStrip*>();
    ASSERT_NE(strip, nullptr);
    for (const Pane pane : {Pane::help, Pane::trust, Pane::general}) {
        SCOPED_TRACE(int(pane));
        tab->setPane(pane);
        // Objects waiting on deleteLater() go now, so a page that was just replaced cannot still
        // be in the picture taken below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Scrolled so the page's rows pass under the bank, as they do while the user scrolls.
        QScrollBar* scroll = tab->page()->verticalScrollBar();
        scroll->setValue(scroll->maximum() / 2);
        // Wherever the bank is solid snow, the snow shows, whatever lies under it.
        const QImage shown = tab->grab().toImage();
        QImage bank(strip->size(), QImage::Format_ARGB32_Premultiplied);
        bank.fill(Qt::transparent);
        // The strip is drawn alone on a clear ground, without a window background. An alpha of 255
        // therefore means that the strip itself painted the pixel.
        strip->render(&bank, {}, {}, QWidget::DrawChildren);
        int solid = 0;
        for (int y = 0; y < bank.height(); y += 3) {
            for (int x = 0; x < bank.width(); x += 7) {
                // A partly clear pixel mixes with the page under it in shown but not in bank, so
                // only opaque ones can be compared.
                if (bank.pixelColor(x, y).alpha() < 255)
                    continue;
                ++solid;
                ASSERT_EQ(shown.pixelColor(x, strip->y() + y), bank.pixelColor(x, y)) << "at " << x << "," << y;
            }
        }
        // Without this, a strip that painted nothing would pass, as the comparison would never
        // run.
        EXPECT_GT(solid, 100) << "the bank drew nothing";
    }
}

TEST_F(SettingsTabTest, TheGeneralPaneListsItsRowsAndLeavesOutWhatDoesNotApply)
{
    open();
    auto* general = qobject_cast<GeneralPane*>(tab->body());
    ASSERT_NE(general, nullptr);
    // The two rows are left out in different ways. Without a battery there is no battery row at
    // all, hence the null; the smooth motion row exists either way and is only hidden.
    EXPECT_EQ(general->batteryRow(), nullptr);
    EXPECT_FALSE(general->smoothRow()->isVisibleTo(general));
    // Exactly the last row, "Pause while gaming", has no hairline.
    int last = 0;
    for (const PaneRow* row : general->rows())
        last += row->last() ? 1 : 0;
    EXPECT_EQ(last, 1);
    EXPECT_TRUE(general->rows().back()->last());
    EXPECT_EQ(general->rows().back()->label()->title(), english().pauseWhileGaming);

    battery = true;
    fast = true;
    // A fresh tab takes in the new battery and screen values. The old pane went with the old tab,
    // so general is fetched again.
    open();
    general = qobject_cast<GeneralPane*>(tab->body());
    ASSERT_NE(general->batteryRow(), nullptr);
    EXPECT_TRUE(general->smoothRow()->isVisibleTo(general));

    // With smooth motion on the row shows on any screen.
    fast = false;
    settings.setSmoothMotion(true);
    open();
    general = qobject_cast<GeneralPane*>(tab->body());
    EXPECT_TRUE(general->smoothRow()->isVisibleTo(general));
}

TEST_F(SettingsTabTest, WhatIsLoadedAheadIsEveryTextTheGeneralPaneDrawsInItsFont)
{
    // Both are set so that the rows that depend on them are there and their texts are checked as
    // well.
    battery = true;
    fast = true;
    for (const Language language : {Language::en, Language::de, Language::ja}) {
        SCOPED_TRACE(static_cast<int>(language));
        settings.setLanguage(language);
        open();
        const std::vector<Lettering> ahead = SettingsTab::lettering(tab->font(), language);
        // A text may be loaded a part at a time.
        const auto loaded = [&](const QFont& font, const QString& text) {
            // One entry must match the font and hold all the parts: "A / B" passes if a single
            // lettering has both "A" and "B", but not if they are spread over two. Fonts are
            // compared by key, which covers family, size and weight.
            const QStringList parts = text.split(u" / "_s);
            return std::ranges::any_of(ahead, [&](const Lettering& lettering) {
                return lettering.font.key() == font.key()
                    && std::ranges::all_of(parts, [&](const QString& part) { return lettering.texts.contains(part); });
            });
        };
        int labels = 0;
        // findChildren() returns hidden labels too, so texts in closed lists have to be loaded
        // ahead as well.
        for (const QLabel* label : tab->findChildren<QLabel*>()) {
            // A rich label's text carries markup, which is taken off so that the words as drawn
            // are looked up.
            const QString text = label->textFormat() == Qt::RichText
                ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                : label->text();
            if (text.isEmpty())
                continue;
            ++labels;
            EXPECT_TRUE(loaded(label->font(), text)) << text.toStdString();
        }
        // Guards the loop above: if the labels were not found, it would pass without checking
        // anything.
        EXPECT_GT(labels, 30);
        for (const NavRow* row : tab->navRows())
            EXPECT_TRUE(loaded(row->font(), row->text())) << row->text().toStdString();
        // The language button is neither a label nor a sidebar row, so neither loop reaches it.
        const QAbstractButton* picker = qobject_cast<GeneralPane*>(tab->body())->languageButton();
        EXPECT_TRUE(loaded(picker->font(), picker->text()));
    }
}

TEST(SettingsPreload, LoadsAStepAtATimeUntilDoneAndStopsWithItsView)
{
    // done() speaks for the whole process, and the steps below need a start where nothing is
    // loaded.
    if (SettingsPreload::done())
        GTEST_SKIP() << "loaded already by an earlier test of this process";
    auto first = std::make_unique<QWidget>();
    first->resize(1130, 600);
    // The view owns the preload, so nothing here deletes it. The pointer is dead once first is
    // reset and is not used after that.
    const auto* preload = new SettingsPreload(*first);
    const std::size_t steps = preload->left();
    // With a single step there would be no state between started and done, and the two checks
    // after the events could not both hold.
    ASSERT_GT(steps, 1U);
    QCoreApplication::processEvents();
    EXPECT_LT(preload->left(), steps);
    EXPECT_GT(preload->left(), 0U);
    // Closed before it is done: what is left goes with the view.
    first.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(SettingsPreload::done());

    QWidget second;
    second.resize(1130, 600);
    const auto* again = new SettingsPreload(second);
    // The second view finishes the job although the first one was closed partway, so an
    // interrupted load does not block a later one.
    ASSERT_TRUE(waitUntil([&] { return again->left() == 0; }));
    EXPECT_TRUE(SettingsPreload::done());
    QWidget third;
    // Once loading is done, a new preload has nothing left from the start, before any events run.
    EXPECT_EQ((new SettingsPreload(third))->left(), 0U);
}

TEST_F(SettingsTabTest, SwitchesWriteTheStoreAndFollowIt)
{
    open();
    auto* general = qobject_cast<GeneralPane*>(tab->body());
    SettingsSwitch* behind = general->switchFor(english().behindWindows);
    ASSERT_NE(behind, nullptr);
    // The checks compare with the value found here, so they hold whatever the default is.
    const bool was = settings.behindWindows();
    click(behind);
    EXPECT_EQ(settings.behindWindows(), !was);
    EXPECT_EQ(settings.switchedFrom(), u"settings"_s);
    click(behind);
    EXPECT_EQ(settings.behindWindows(), was);
    // This writes to the store and not to the switch. The switch must take it over by itself, with
    // no follow() from the test.
    settings.setDeeperSnow(true);
    EXPECT_TRUE(general->switchFor(english().deeperSnow)->isChecked());
}

TEST_F(SettingsTabTest, TurningOn120FpsOnlyAsksAndOnlyTheConfirmButtonTurnsItOn)
{
    fast = true;
    open();
    auto* general = qobject_cast<GeneralPane*>(tab->body());
    SettingsSwitch* smooth = general->switchFor(english().smoothMotion);
    click(smooth);
    // The click leaves both the store and the switch off; all it does is set askSmooth and bring
    // up the question.
    EXPECT_FALSE(settings.smoothMotion());
    EXPECT_FALSE(smooth->isChecked());
    EXPECT_TRUE(tab->state().askSmooth);
    EXPECT_TRUE(events.names().contains(u"120 fps warning shown"_s));
    QMessageBox* question = tab->smoothQuestion();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text(), english().smoothMotionWarning);
    click(question->button(QMessageBox::Cancel));
    EXPECT_FALSE(settings.smoothMotion());
    EXPECT_FALSE(tab->state().askSmooth);
    // Cancelling clears the question as well as the flag, so the next click has to produce a new
    // box, which is fetched again below.
    EXPECT_EQ(tab->smoothQuestion(), nullptr);

    click(smooth);
    question = tab->smoothQuestion();
    ASSERT_NE(question, nullptr);
    QAbstractButton* turnOn = nullptr;
    // This button is found by its text. If none matches, turnOn stays null and click() reports it.
    for (QAbstractButton* button : question->buttons()) {
        if (button->text() == english().smoothMotionTurnOn)
            turnOn = button;
    }
    click(turnOn);
    EXPECT_TRUE(settings.smoothMotion());
    EXPECT_TRUE(smooth->isChecked());

    // Off needs no question.
    click(smooth);
    EXPECT_FALSE(settings.smoothMotion());
    EXPECT_EQ(tab->smoothQuestion(), nullptr);
}

TEST_F(SettingsTabTest, LaunchAtLoginShowsTheSystemsAnswerAndItsNote)
{
    using Result = MainWindowShell::LoginResult;
    // Each case gives its name, the system's state before the click, the shell's answer, the note
    // expected afterwards and whether an event is recorded. A failed answer leaves a note only
    // when turning on was refused; refusing to turn off leaves none.
    const std::vector<std::tuple<const char*, bool, Result, std::optional<QString>, bool>> cases{
        {"turned on", false, Result::matches, std::nullopt, true},
        {"turned off", true, Result::matches, std::nullopt, true},
        {"not installed", false, Result::notInstalled, english().openAtLoginMove, false},
        {"refused on", false, Result::failed, english().openAtLoginApprove, false},
        {"refused off", true, Result::failed, std::nullopt, false},
    };
    for (const auto& [name, startOn, answer, note, reported] : cases) {
        SCOPED_TRACE(name);
        shell.atLogin = startOn;
        shell.answer = answer;
        // The recorder lives as long as the fixture, so events of the case before would otherwise
        // count for this one.
        events.events.clear();
        open();
        auto* general = qobject_cast<GeneralPane*>(tab->body());
        // A note left from before goes once the answer is in.
        tab->state().atLoginNote = u"old"_s;
        SettingsSwitch* launch = general->switchFor(english().openAtLogin);
        click(launch);
        // The click asks for the opposite of the starting state, and the shell records that even
        // when it refuses.
        EXPECT_EQ(shell.asked.back(), !startOn);
        // The switch shows the system's state and not the wish: after "refused on" the shell was
        // asked for true, yet both stay false.
        EXPECT_EQ(launch->isChecked(), shell.atLogin);
        EXPECT_EQ(general->launchLabel()->note(), note);
        EXPECT_EQ(tab->state().atLoginNote, note);
        EXPECT_EQ(
            events.names().contains(shell.atLogin ? u"launch at login on"_s : u"launch at login off"_s), reported);
    }

    // Approved elsewhere: coming back reads the system again and the note goes.
    shell.atLogin = true;
    tab->readLaunchAtLogin();
    auto* general = qobject_cast<GeneralPane*>(tab->body());
    EXPECT_TRUE(general->switchFor(english().openAtLogin)->isChecked());
    EXPECT_EQ(general->launchLabel()->note(), std::nullopt);
}

TEST_F(SettingsTabTest, TheVisitorsMasterSwitchSendsAllOrNoneAndFollowsTheRows)
{
    open();
    auto* general = qobject_cast<GeneralPane*>(tab->body());
    SettingsSwitch* master = general->switchFor(english().visitors);
    ASSERT_NE(master, nullptr);
    EXPECT_TRUE(master->isChecked()); // only the train stays away at first

    EXPECT_FALSE(general->visitorRows().front()->isVisibleTo(general));
    click(general->visitorsDisclosure());
    EXPECT_EQ(lastClickLabel(), u"visitors list opened"_s);
    EXPECT_TRUE(tab->state().visitorsOpen);
    EXPECT_TRUE(general->visitorRows().front()->isVisibleTo(general));

    click(master);
    EXPECT_FALSE(master->isChecked());
    // Turning the master off puts every visitor into the away set, the ones already in it
    // included.
    for (const Visitor visitor : allCases<Visitor>())
        EXPECT_TRUE(settings.visitorsAway().contains(visitor));
    EXPECT_TRUE(events.names().contains(u"visitors off"_s));

    // One visitor back on turns the master switch on.
    click(general->switchFor(english().visitorYeti));
    EXPECT_FALSE(settings.visitorsAway().contains(Visitor::yeti));
    // The master is on as soon as one visitor is not away, so bringing back the yeti alone is
    // enough.
    EXPECT_TRUE(master->isChecked());

    click(master);
    EXPECT_FALSE(master->isChecked());
    click(master);
    // The master does not restore an earlier choice. Turning it on empties the set, so the train
    // now comes too, though it was away at first.
    EXPECT_TRUE(settings.visitorsAway().empty());
    click(general->visitorsDisclosure());
    EXPECT_EQ(lastClickLabel(), u"visitors list closed"_s);
    EXPECT_FALSE(general->visitorRows().front()->isVisibleTo(general));
}

TEST_F(SettingsTabTest, TheLanguageMenuListsEveryLanguageOnceCheckedAndAPickShowsTheNewTexts)
{
    open();
    auto* general = qobject_cast<GeneralPane*>(tab->body());
    const QList<QAction*> items = general->languageMenu()->actions();
    ASSERT_EQ(items.size(), qsizetype(allCases<Language>().size()));
    EXPECT_EQ(items.front()->data().toString(), u"en"_s);
    EXPECT_EQ(items.back()->data().toString(), u"zh"_s);
    // The mark is the action's icon and not its checked state, so the current language is the one
    // item that has an icon.
    EXPECT_EQ(std::count_if(items.begin(), items.end(), [](const QAction* item) { return !item->icon().isNull(); }), 1);
    const QString title = general->rows().front()->label()->title();

    items.front()->trigger(); // English again: nothing
    EXPECT_FALSE(events.names().contains(u"language picked"_s));

    items.at(3)->trigger(); // German
    EXPECT_EQ(settings.language(), Language::de);
    EXPECT_TRUE(events.names().contains(u"language picked"_s));
    // The new texts are looked for only after pending events have run. The pane is then fetched
    // again, since the pick may have put a new page in its place.
    QCoreApplication::processEvents();
    EXPECT_EQ(tab->navRows().front()->text(), strings(Language::de).settings.preferences);
    general = qobject_cast<GeneralPane*>(tab->body());
    ASSERT_NE(general, nullptr);
    // The first row's title is the same after the change to German. The sidebar row and the switch
    // found by its German name are what show that the texts changed.
    EXPECT_EQ(general->rows().front()->label()->title(), title);
    EXPECT_NE(general->switchFor(strings(Language::de).settings.behindWindows), nullptr);
}

// On the program's dark menu the mark is drawn in the menu's own text colour, not in black.
TEST_F(SettingsTabTest, TheLanguageMenusCheckMarkIsInTheMenusTextColour)
{
    const QPalette before = QApplication::palette();
    // Set before the tab is opened, so the menu and its mark are made with the dark colours.
    QApplication::setPalette(darkPalette(before));
    open();
    auto* general = qobject_cast<GeneralPane*>(tab->body());
    ASSERT_NE(general, nullptr);
    QMenu* menu = general->languageMenu();
    const QColor text = menu->palette().color(QPalette::Text);
    const QList<QAction*> items = menu->actions();
    const auto checked = std::ranges::find_if(items, [](const QAction* item) { return !item->icon().isNull(); });
    ASSERT_NE(checked, items.end());
    // 14 by 14 at a ratio of 2 gives up to 28 by 28 pixels to look at.
    const QImage mark = (*checked)->icon().pixmap(QSize(14, 14), 2).toImage();
    int inked = 0;
    for (int y = 0; y < mark.height(); ++y) {
        for (int x = 0; x < mark.width(); ++x) {
            const QColor seen = mark.pixelColor(x, y);
            // Pixels at the soft edge of the mark are partly clear, and rounding can shift their
            // colour, so only nearly solid ones are compared.
            if (seen.alpha() < 250)
                continue;
            ++inked;
            EXPECT_EQ(seen.rgb(), text.rgb()) << x << "," << y;
        }
    }
    EXPECT_GT(inked, 10);
    // Without this, the colour test would also pass for a black mark on a menu whose text is
    // black.
    EXPECT_GT(text.lightnessF(), 0.6) << "the menu is dark, its text light";
    QApplication::setPalette(before);
}

TEST(ScreensRule, TheScreensThatShowAndWhatASwitchWrites)
{
    const std::vector<ScreenChoice> two{{u"a"_s, u"A"_s}, {u"b"_s, u"B"_s}};
    // off is the stored set and shown what it means for the connected screens; id and on describe
    // one use of a switch, and after is the set to be stored then.
    struct Case {
        const char* name;
        std::set<QString> off;
        std::vector<bool> shown;
        QString id;
        bool on;
        std::set<QString> after;
    };
    const std::vector<Case> cases{
        {"all on, one off", {}, {true, true}, u"b"_s, false, {u"b"_s}},
        {"one off, back on", {u"b"_s}, {true, false}, u"b"_s, true, {}},
        // Every connected screen off shows on all; switching one off keeps the other showing.
        {"all off shows all", {u"a"_s, u"b"_s}, {true, true}, u"a"_s, false, {u"a"_s}},
        // A screen not connected keeps its entry through every write.
        {"absent stays", {u"gone"_s}, {true, true}, u"a"_s, false, {u"a"_s, u"gone"_s}},
        {"absent and all off", {u"gone"_s, u"a"_s, u"b"_s}, {true, true}, u"b"_s, false, {u"b"_s, u"gone"_s}},
        {"on again", {u"gone"_s, u"a"_s}, {false, true}, u"a"_s, true, {u"gone"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Take "absent and all off": a and b are both stored as off, so both show. Switching b off
        // starts from what shows, so a leaves the set, b stays and gone is kept.
        EXPECT_EQ(shownScreens(two, c.off), c.shown);
        EXPECT_EQ(screensOffAfter(two, c.off, c.id, c.on), c.after);
    }
}

TEST_F(SettingsTabTest, TheScreensPaneShowsTheWeatherAsTheWeatherDoesAndKeepsTheLastScreenOn)
{
    connected = screens(2);
    // Both connected screens are off here, and "elsewhere" belongs to none of them, so its entry
    // can be followed through the writes below.
    settings.setScreensOff({u"screen-1"_s, u"screen-2"_s, u"elsewhere"_s});
    open();
    tab->setPane(Pane::screens);
    auto* pane = qobject_cast<ScreensPane*>(tab->body());
    ASSERT_NE(pane, nullptr);
    const auto& rows = pane->screenRows();
    ASSERT_EQ(rows.size(), 2u);
    // Everything stored off: the weather shows on both, and so do the rows.
    EXPECT_TRUE(rows[0].weather->isChecked());
    EXPECT_TRUE(rows[1].weather->isChecked());
    // Both screens show, so neither is the last one and the switch can be used.
    EXPECT_TRUE(rows[0].weather->isEnabled());
    EXPECT_TRUE(rows[0].badge->isVisibleTo(pane));
    EXPECT_TRUE(rows[1].makeMain->isVisibleTo(pane));

    click(rows[1].weather);
    // The first screen was showing, so its stored entry goes with this write, and the second is
    // now really off.
    EXPECT_EQ(settings.screensOff(), (std::set<QString>{u"screen-2"_s, u"elsewhere"_s}));
    EXPECT_FALSE(rows[1].weather->isChecked());
    // A screen without weather is not offered as the main one.
    EXPECT_FALSE(rows[1].makeMain->isVisibleTo(pane));
    EXPECT_FALSE(rows[0].weather->isEnabled()); // the last screen with weather

    click(rows[1].weather);
    // Switching the second screen back on takes out its entry and no other.
    EXPECT_EQ(settings.screensOff(), (std::set<QString>{u"elsewhere"_s}));
    click(rows[1].makeMain);
    EXPECT_EQ(settings.mainScreen(), u"screen-2"_s);
    EXPECT_TRUE(rows[1].badge->isVisibleTo(pane));
    EXPECT_TRUE(rows[0].makeMain->isVisibleTo(pane));

    // The main screen unplugged: the first listed one wears the badge.
    settings.setMainScreen(u"unplugged"_s);
    EXPECT_TRUE(rows[0].badge->isVisibleTo(pane));
}

TEST_F(SettingsTabTest, TheHelpListOpensOneRowAtATimeAndReportsIt)
{
    open();
    tab->setPane(Pane::help);
    auto* help = qobject_cast<HelpPane*>(tab->body());
    ASSERT_NE(help, nullptr);
    HelpQuestions* questions = help->questions();
    EXPECT_EQ(questions->ids(),
        (std::vector{u"covering"_s, u"nothing"_s, u"dock"_s, u"wallpaper"_s, u"sizes"_s, u"update"_s}));
    EXPECT_EQ(events.names().count(u"help opened"_s), 1);
    EXPECT_EQ(events.events.back().properties.value(u"from"_s), u"settings"_s);
    // Opening the pane was recorded as well. Clearing it here lets the count below stand for the
    // questions alone.
    events.events.clear();

    click(questions->header(u"dock"_s));
    EXPECT_EQ(questions->open(), u"dock"_s);
    EXPECT_TRUE(questions->content(u"dock"_s)->isVisibleTo(questions));
    // Gives the first answer time to finish opening, so that what fades after the next click is
    // its closing.
    clock.advance(1.0);
    click(questions->header(u"sizes"_s));
    EXPECT_EQ(questions->open(), u"sizes"_s);
    EXPECT_TRUE(questions->content(u"sizes"_s)->isVisibleTo(questions));
    // The answer that closes fades before it gives its room back.
    EXPECT_TRUE(questions->content(u"dock"_s)->isVisibleTo(questions));
    clock.advance(1.0);
    EXPECT_FALSE(questions->content(u"dock"_s)->isVisibleTo(questions));
    click(questions->header(u"sizes"_s));
    EXPECT_EQ(questions->open(), std::nullopt);
    // Three clicks but two events: closing a question is not reported.
    ASSERT_EQ(events.events.size(), 2u);
    EXPECT_EQ(events.events[0].name, u"help question opened"_s);
    EXPECT_EQ(events.events[0].properties.value(u"question"_s), u"dock"_s);
    EXPECT_EQ(events.events[1].properties.value(u"question"_s), u"sizes"_s);

    // The dock row says the dock can be seen once it can, and never offers a button.
    click(questions->header(u"dock"_s));
    EXPECT_FALSE(questions->dockAllowedLine()->isVisibleTo(questions));
    dockReadable = true;
    // The row is already open when the dock becomes readable, so the line has to appear through
    // this refresh and not through a click.
    dock.refresh();
    EXPECT_TRUE(questions->dockAllowedLine()->isVisibleTo(questions));
    // It wraps in the answer's width, so every word of it shows.
    QCoreApplication::processEvents();
    QWidget* answer = questions->content(u"dock"_s);
    EXPECT_EQ(questions->dockAllowedLine()->width(), answer->contentsRect().width());

    OpenedLinks opened;
    click(questions->header(u"update"_s));
    click(questions->downloadButton());
    ASSERT_EQ(opened.links.size(), 1u);
    // The address is the shell's web base with the download path added, so it follows what the
    // fake shell returns.
    EXPECT_EQ(opened.links[0], QUrl(u"https://nivola.test/download/linux"_s));
    EXPECT_EQ(events.events.back().name, u"help download clicked"_s);

    click(help->quitButton());
    EXPECT_EQ(shell.quits, 1);
}

TEST_F(SettingsTabTest, TheSomethingElseRowShowsTheCallersContent)
{
    // A recorder apart from the fixture's own, so what is read below comes from this list of
    // questions.
    RecordedEvents seen{defaults, clock};
    auto* mine = new QLabel(u"the form"_s);
    HelpQuestions questions(
        u"window"_s, std::nullopt, [mine] { return mine; }, dock, seen, shell, clock);
    questions.resize(500, 800);
    questions.show();
    EXPECT_EQ(questions.ids().back(), u"other"_s);
    click(questions.header(u"other"_s));
    EXPECT_TRUE(mine->isVisibleTo(&questions));
    EXPECT_EQ(seen.events.back().name, u"help other opened"_s);
    // The first argument of the list comes back as the event's from value; in the help pane that
    // value is "settings".
    EXPECT_EQ(seen.events.back().properties.value(u"from"_s), u"window"_s);
}

TEST(TrustPane, ThePrivacyPageFollowsTheLanguage)
{
    const QUrl site(u"https://nivola.test/"_s);
    // The language's code goes between the site and the page name.
    EXPECT_EQ(privacyPage(site, Language::ja), QUrl(u"https://nivola.test/ja/privacy"_s));
    EXPECT_EQ(privacyPage(site, Language::en).path(), u"/en/privacy"_s);
    // Without a site the result is an empty address and not a bare "/ja/privacy".
    EXPECT_TRUE(privacyPage(QUrl(), Language::ja).isEmpty());
}

} // namespace
} // namespace nivola::windows::test

#include "settings_tab_test.moc"
