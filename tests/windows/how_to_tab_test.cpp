/*
 * These tests check the page of guides: which guides each section lists, which of them offer a
 * "show me" button, and how the warning beside a guide follows the last press. The page is built
 * directly with a battery flag, and the shell decides whether the tray icon can be found. Titles
 * are compared with the English strings, so the language is set before the page is built.
 */
#include "kit/capsule_button.h"
#include "support/qt_printers.h"
#include "texts/language.h"
#include "texts/strings.h"
#include "windows/how_to_tab.h"
#include "windows/layer.h"
#include "windows/tab_services.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace nivola::windows {
namespace {

using namespace Qt::StringLiterals;

class HowToTabTest : public TabTest {
protected:
    HowToTab& open(bool battery)
    {
        settings.setLanguage(Language::en);
        page = std::make_unique<HowToTab>(services, nullptr, battery);
        page->resize(1130, 800);
        page->show();
        return *page;
    }

    static const Strings::HowTo& how() { return strings(Language::en).howTo; }
    // The guides whose warning shows.
    QStringList warned() const
    {
        // warning() gives null for a guide without a button. isVisibleTo asks whether the label
        // would show within the page, so the result does not depend on the page itself being on
        // screen.
        QStringList result;
        for (int section = 0; section < HowToTab::sectionCount; ++section) {
            for (const QString& title : page->titles(section)) {
                if (const QLabel* warning = page->warning(title); warning && warning->isVisibleTo(page.get()))
                    result.append(title);
            }
        }
        return result;
    }
    // The buttons follow the order of the guides that offer them: 0 finds the menu, 1 grows a
    // tree, 2 clears the snow, 3 matches the weather.
    void showMe(int button) { QTest::mouseClick(page->showMeButtons().at(std::size_t(button)), Qt::LeftButton); }

    std::unique_ptr<HowToTab> page;
};

TEST_F(HowToTabTest, TheBatteryGuideComesOnlyWithABattery)
{
    for (const bool battery : {false, true}) {
        SCOPED_TRACE(battery ? "with a battery" : "without a battery");
        open(battery);
        EXPECT_EQ(page->titles(0), QStringList{how().findTheMenu});
        EXPECT_EQ(page->titles(1).size(), 6);
        QStringList yours{how().matchTheWeather, how().keepItBehind, how().justSnowNo};
        // The battery guide belongs in fourth place, so it is added before the last two and not at
        // the end.
        if (battery)
            yours.append(how().saveYourBattery);
        yours.append({how().letSnowLand, how().chooseYourScreens});
        EXPECT_EQ(page->titles(2), yours);
        // One divider fewer than guides in every list.
        for (int section = 0; section < HowToTab::sectionCount; ++section)
            EXPECT_EQ(page->dividers(section), page->titles(section).size() - 1);
    }
}

TEST_F(HowToTabTest, TheFourMenuGuidesOfferShowMe)
{
    open(true);
    QStringList offering;
    for (int section = 0; section < HowToTab::sectionCount; ++section) {
        for (const QString& title : page->titles(section)) {
            // A warning label exists for each guide with a button, even while hidden, so its
            // presence marks the guide.
            if (page->warning(title))
                offering.append(title);
        }
    }
    EXPECT_EQ(offering, (QStringList{how().findTheMenu, how().growATree, how().clearTheSnow, how().matchTheWeather}));
    ASSERT_EQ(page->showMeButtons().size(), 4U);
    for (const QuietButton* button : page->showMeButtons())
        EXPECT_EQ(button->text(), how().showMe);
}

TEST_F(HowToTabTest, TheWarningFollowsTheLastShowMeThatFailed)
{
    open(false);
    EXPECT_TRUE(warned().isEmpty());

    shell.trayIconFound = false;
    showMe(0);
    EXPECT_EQ(warned(), QStringList{how().findTheMenu});
    // A failure on another guide moves the warning there instead of adding a second one.
    showMe(2);
    EXPECT_EQ(warned(), QStringList{how().clearTheSnow});

    // A later success on any guide clears it.
    shell.trayIconFound = true;
    // The guide pressed here is not the one that carries the warning, which shows that the warning
    // belongs to the page's last attempt.
    showMe(3);
    EXPECT_TRUE(warned().isEmpty());
    EXPECT_EQ(shell.pointed, 3);
}

} // namespace
} // namespace nivola::windows
