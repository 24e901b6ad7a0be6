/*
 * Checks how loadTexts lays a language's JSON over a table that already holds the English texts. A
 * good entry replaces the English one; a missing or damaged entry leaves it in place and adds a
 * line such as "menu.snow: missing" to the returned list. Each test gets its own copy of the
 * English table from the fixture, loads into it, then checks both the table and the list. Whole
 * tables are compared through test::plainTexts, which flattens them into a map.
 */
#include "texts/complete_languages.h"
#include "texts/help_strings.h"
#include "texts/language.h"
#include "texts/layer.h"
#include "texts/strings.h"
#include "texts/texts_file.h"
#include "texts_test_support.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace nivola::texts {
namespace {

using namespace Qt::StringLiterals;

// Another language's file, read over a copy of the English table as the program does.
class TextsFileTest : public ::testing::Test {
protected:
    // Writes into m_table, so a second call in the same test builds on what the first one left
    // there.
    QStringList load(QByteArrayView json) { return loadTexts(m_table, json); }

    // Must stay declared before m_table, which is copied from it: members are initialised in the
    // order of their declaration.
    const Strings& m_english = strings(Language::en);
    Strings m_table = m_english;
};

TEST_F(TextsFileTest, ATextTheFileLacksStaysEnglish)
{
    const QStringList problems = load(R"({"menu": {"snow": "Neige"}})");

    EXPECT_EQ(m_table.menu.snow, u"Neige"_s);
    // The expected map is all of English with one entry swapped, so a load that touched another
    // plain text would fail here too.
    QMap<QString, QString> expected = test::plainTexts(m_english);
    expected[u"menu.snow"_s] = u"Neige"_s;
    EXPECT_EQ(test::plainTexts(m_table), expected);
    EXPECT_TRUE(problems.contains(u"menu.noWind: missing"_s));
    EXPECT_FALSE(problems.contains(u"menu.snow: missing"_s));
}

TEST_F(TextsFileTest, DamagedEntriesStayEnglishAndAreNamed)
{
    const QStringList problems = load(R"({
        "menu": {"snow": 5, "noWind": "", "wind": "Vent", "windy": "Venteux"},
        "game": {"ages": ["Neige", "Glace"], "turrets": ["Léger", "Moyen", 3]},
        "home": {"times": {"dawn": "Aube", "dusk": "", "teatime": "Goûter"}, "resolutions": ["auto"]},
        "news": "Nouveautés",
        "nope": {"x": "y"}
    })");

    EXPECT_EQ(m_table.menu.snow, m_english.menu.snow);
    EXPECT_EQ(m_table.menu.noWind, m_english.menu.noWind);
    EXPECT_EQ(m_table.menu.wind, u"Vent"_s);
    // Lists are taken whole or not at all. The file gives two ages where five are needed, and
    // three turrets of which the last is a number, so neither list changes, not even in its good
    // entries.
    EXPECT_EQ(m_table.game.ages, m_english.game.ages);
    EXPECT_EQ(m_table.game.turrets, m_english.game.turrets);
    // Dictionaries are merged key by key instead: "dawn" is replaced, "dusk" keeps its English
    // text, and "teatime" is not added, so the size stays at 8.
    EXPECT_EQ(m_table.home.times.value(u"dawn"_s), u"Aube"_s);
    EXPECT_EQ(m_table.home.times.value(u"dusk"_s), m_english.home.times.value(u"dusk"_s));
    EXPECT_EQ(m_table.home.times.size(), 8);
    EXPECT_FALSE(m_table.home.times.contains(u"teatime"_s));
    EXPECT_EQ(m_table.home.resolutions, m_english.home.resolutions);
    EXPECT_EQ(m_table.news.rainbowTitle, m_english.news.rainbowTitle);

    // Looks for these lines among others, because the many fields this JSON leaves out are
    // reported as missing as well.
    for (const QString& expected :
        {u"menu.snow: not a text, or empty"_s, u"menu.noWind: not a text, or empty"_s, u"menu.windy: no such field"_s,
            u"game.ages: not a list of 5 texts"_s, u"game.turrets: not a list of 3 texts"_s,
            u"home.times: no text for \"dusk\""_s, u"home.times: unknown key \"teatime\""_s,
            u"home.resolutions: not a dictionary"_s, u"news: not a group of texts"_s, u"nope.x: no such field"_s})
        EXPECT_TRUE(problems.contains(expected)) << expected.toStdString();
    EXPECT_FALSE(problems.contains(u"menu.wind: missing"_s));
}

TEST_F(TextsFileTest, AnUnreadableFileChangesNothing)
{
    // Among these are an object cut off halfway, an array where an object belongs, and bytes that
    // are not valid UTF-8.
    for (QByteArrayView json : {QByteArrayView(""), QByteArrayView("{\"menu\": {"), QByteArrayView("[\"snow\"]"),
             QByteArrayView("\xff\xfe{}")}) {
        const QStringList problems = load(json);
        // One line for the whole file, not one "missing" line per field. The table is shared by
        // all rounds of the loop, so a change made by one input would still show in the next.
        EXPECT_EQ(problems.size(), 1) << json.toByteArray().toStdString();
        EXPECT_EQ(test::plainTexts(m_table), test::plainTexts(m_english));
    }
}

TEST_F(TextsFileTest, RulesAreLeftAlone)
{
    load(R"({"review": {"stars": "étoiles"}, "game": {"youReached": "Bravo"}})");

    // These fields hold functions, so the comparison is between the rules themselves and not
    // between sentences they return.
    EXPECT_EQ(m_table.review.stars, m_english.review.stars);
    EXPECT_EQ(m_table.game.youReached, m_english.game.youReached);
}

// The help texts share the data file with the interface texts: each loader reads its own groups
// and leaves the other's alone, so neither names the other's fields as unknown.
TEST_F(TextsFileTest, TheHelpGroupIsReadApart)
{
    // The extra "r" in "dockAnswerr" is meant: one misspelt key must give two lines, an unknown
    // field and a missing "dockAnswer".
    const QByteArrayView json = R"({
        "menu": {"snow": "Neige"},
        "help": {"dock": "La neige ne tient pas", "allow": "", "dockAnswerr": "Autorise-le"}
    })";
    const HelpStrings& english = helpStrings(Language::en);
    HelpStrings help = english;

    // The same JSON goes through both loaders; the type of the table passed in decides which
    // groups are read.
    const QStringList problems = load(json);
    const QStringList helpProblems = loadTexts(help, json);

    EXPECT_EQ(m_table.menu.snow, u"Neige"_s);
    EXPECT_FALSE(std::ranges::any_of(problems, [](const QString& line) { return line.startsWith(u"help."_s); }));
    EXPECT_EQ(help.dock, u"La neige ne tient pas"_s);
    EXPECT_EQ(help.allow, english.allow);
    EXPECT_EQ(help.dockAnswer, english.dockAnswer);
    for (const QString& expected :
        {u"help.allow: not a text, or empty"_s, u"help.dockAnswerr: no such field"_s, u"help.dockAnswer: missing"_s})
        EXPECT_TRUE(helpProblems.contains(expected)) << expected.toStdString();
    EXPECT_FALSE(std::ranges::any_of(helpProblems, [](const QString& line) { return line.startsWith(u"menu."_s); }));

    // Starts from English again, because the load above has already changed help.
    HelpStrings notAGroup = english;
    EXPECT_TRUE(loadTexts(notAGroup, R"({"help": "Aide"})").contains(u"help: not a group of texts"_s));
    EXPECT_EQ(notAGroup.lead, english.lead);
}

TEST(TextsFile, EveryCompleteLanguageHasItsOwnFile)
{
    for (Language language : completeLanguages)
        EXPECT_FALSE(textsFile(language).isEmpty()) << rawValue(language).toStdString();
}

} // namespace
} // namespace nivola::texts
