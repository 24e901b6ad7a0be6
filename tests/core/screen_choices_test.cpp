/*
 * Checks the rules that choose among screens: which ones show the weather, which one is the main
 * screen, and what a picker calls them. The lists are built by hand with a null screen pointer, so
 * arrangements can be tried that the session does not have.
 */
#include "core/layer.h"
#include "core/screen_choices.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace nivola::core {
namespace {

using namespace Qt::StringLiterals;

// Screens without a QScreen: the rules read only identities and names.
std::vector<Display> screens(std::initializer_list<std::pair<std::optional<QString>, QString>> list)
{
    std::vector<Display> result;
    for (const auto& [uuid, name] : list)
        result.push_back({nullptr, uuid, name});
    return result;
}

// A screen without identity appears as "-", so that the expected lists can tell whether it was
// kept.
QStringList ids(const std::vector<Display>& displays)
{
    QStringList result;
    for (const Display& display : displays)
        result.append(display.uuid.value_or(u"-"_s));
    return result;
}

TEST(ScreenChoices, WeatherShowsOnTheScreensNotSwitchedOff)
{
    const auto three = screens({{u"A"_s, u"Built-in"_s}, {u"B"_s, u"DELL"_s}, {std::nullopt, u"Projector"_s}});
    struct Row {
        std::set<QString> off;
        QStringList expected;
    };
    // A screen without identity cannot be named in the set, so it stays in each row; with A and B
    // off it is the only one left. An identity that matches no screen removes nothing.
    const Row rows[]{
        {{}, {u"A"_s, u"B"_s, u"-"_s}},
        {{u"B"_s}, {u"A"_s, u"-"_s}},
        {{u"A"_s, u"B"_s}, {u"-"_s}},
        {{u"gone"_s}, {u"A"_s, u"B"_s, u"-"_s}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ids(weatherDisplays(three, row.off)), row.expected);

    // Every screen switched off (left from another arrangement): the weather shows on all.
    const auto two = screens({{u"A"_s, u"Built-in"_s}, {u"B"_s, u"DELL"_s}});
    EXPECT_EQ(ids(weatherDisplays(two, {u"A"_s, u"B"_s})), (QStringList{u"A"_s, u"B"_s}));
    EXPECT_EQ(ids(weatherDisplays(screens({{u"A"_s, u"Built-in"_s}}), {u"A"_s})), QStringList{u"A"_s});
    // The fallback to all screens has nothing to return when there are none.
    EXPECT_TRUE(weatherDisplays({}, {u"A"_s}).empty());
}

TEST(ScreenChoices, TheMainScreenIsFoundByItsIdentity)
{
    const auto list = screens({{std::nullopt, u"Projector"_s}, {u"A"_s, u"Built-in"_s}, {u"B"_s, u"DELL"_s}});
    EXPECT_EQ(mainDisplay(list, u"B"_s)->name, u"DELL"_s);
    EXPECT_EQ(mainDisplay(list, u"gone"_s), std::nullopt);
    EXPECT_EQ(mainDisplay(list, std::nullopt)->name, u"Projector"_s) << "no identity matches no choice";
    // With no choice stored, only a screen that lacks an identity can match, and this one has its
    // own.
    EXPECT_EQ(mainDisplay(screens({{u"A"_s, u"Built-in"_s}}), std::nullopt), std::nullopt);
}

TEST(ScreenChoices, ScreensOfOneNameAreNumberedByTheirPlace)
{
    // The number is the place in the whole list, not a count among namesakes, so the second DELL
    // is 3 and not 2. The last screen is not offered, yet it still makes "Built-in" a repeated
    // name that needs a number.
    const auto choices = screenChoices(screens({{u"A"_s, u"DELL U2720Q"_s}, {u"B"_s, u"Built-in"_s},
        {u"C"_s, u"DELL U2720Q"_s}, {std::nullopt, u"Built-in"_s}}));
    ASSERT_EQ(choices.size(), 3u) << "a screen without identity is never offered";
    EXPECT_EQ(choices[0].id, u"A"_s);
    EXPECT_EQ(choices[0].name, u"DELL U2720Q 1"_s);
    EXPECT_EQ(choices[1].name, u"Built-in 2"_s) << "counted over the whole list";
    EXPECT_EQ(choices[2].name, u"DELL U2720Q 3"_s);
}

} // namespace
} // namespace nivola::core
