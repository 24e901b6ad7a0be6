/*
 * Pins down the names of a snowman's look and its JSON form. The enumerations are checked first
 * against the text tables and their stored names, then whole looks are written, read from faulty
 * input, and sent through JSON and back. Writing and reading depend on each other's defaults: a
 * key left out has a meaning, so a change on one side must be matched on the other.
 */
#include "snowman/layer.h"

#include "core/json_record.h"
#include "snowman/snowman_look.h"

#include "platform/bounded_json.h"
#include "snowman/desk_printers.h"
#include "texts/table_shape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string_view>

namespace nivola::snowman {
namespace {

using Look = SnowmanLook;
// The cases of E are the language tables' keys for them, one each, and each case is found again
// by the name it is stored under.
template <typename E>
void expectCases(const std::array<std::string_view, 12>& textKeys)
{
    const auto cases = allCases<E>();
    // With the counts equal, a key that belongs to no case shows up here, while the search below
    // finds a case that has no key.
    EXPECT_EQ(cases.size(), textKeys.size());
    for (E value : cases) {
        SCOPED_TRACE(std::string(caseName(value)));
        // An unknown name gives an empty optional, which is unequal to any case and so fails here.
        EXPECT_EQ(caseNamed<E>(rawValue(value)), value);
        EXPECT_NE(std::find(textKeys.begin(), textKeys.end(), caseName(value)), textKeys.end());
    }
}

TEST(SnowmanLook, EachEnumerationIsNamedByTheTextsAndFoundByItsStoredName)
{
    expectCases<Look::Hat>(snowmanHatKeys);
    expectCases<Look::Face>(snowmanFaceKeys);
    expectCases<Look::Arms>(snowmanHeldKeys);
    expectCases<Look::Outfit>(snowmanOutfitKeys);
}

// Stored names must match exactly: reading neither folds case nor trims surrounding spaces.
TEST(SnowmanLook, TextsAreCaseSensitive)
{
    for (const char* text : {"TopHat", "tophat", "TOPHAT", " topHat", "topHat ", ""})
        EXPECT_EQ(caseNamed<Look::Hat>(QString::fromLatin1(text)), std::nullopt) << text;
    EXPECT_EQ(caseNamed<Look::Face>(u"StarEyes"), std::nullopt);
}

// The six neckwear outfits are spelled out independently of isNeckwear, and the rest are expected
// to be false, so a wrong answer in either direction shows.
TEST(SnowmanLook, NeckwearIsWornWithTheHead)
{
    using enum Look::Outfit;
    for (Look::Outfit outfit : allCases<Look::Outfit>()) {
        const bool neckwear = outfit == scarf || outfit == stripedScarf || outfit == bowTie || outfit == tie
            || outfit == lights || outfit == bandana;
        EXPECT_EQ(isNeckwear(outfit), neckwear) << caseName(outfit);
    }
}

// A missing hat is shown by leaving its key out. A missing outfit needs "bare":true instead,
// because an absent outfit key reads back as the default scarf.
TEST(SnowmanLook, WritesHatAndOutfitOnlyWhenWorn)
{
    struct Row {
        Look look;
        const char* json = nullptr;
    };
    const Row rows[] = {
        {Look(), R"({"face":"classic","arms":"sticks","outfit":"scarf"})"},
        {Look{std::nullopt, Look::Face::wink, Look::Arms::wand, std::nullopt},
            R"({"face":"wink","arms":"wand","bare":true})"},
        {Look{Look::Hat::pirate, Look::Face::mustache, Look::Arms::broom, Look::Outfit::cape},
            R"({"hat":"pirate","face":"mustache","arms":"broom","outfit":"cape"})"},
    };
    // Both sides are parsed before comparing, so spacing in the text makes no difference.
    for (const Row& row : rows)
        EXPECT_EQ(ParsedJson::parse(Json(row.look).dump()), ParsedJson::parse(row.json)) << row.json;
}

// Each field falls back to its own default when it is absent, of the wrong type or unknown,
// without spoiling its neighbours. Unknown keys are ignored.
TEST(SnowmanLook, ReadsLeniently)
{
    struct Row {
        const char* json = nullptr;
        Look look;
    };
    const Look classic;
    // Being bare removes the outfit but leaves the face and arms at their defaults.
    const Look bareLook{std::nullopt, classic.face, classic.arms, std::nullopt};
    // Only a true "bare" counts, and it then wins over a named outfit. With false, null or "yes"
    // the outfit is read as usual, so "yes" beside "tie" still gives the tie.
    const Row rows[] = {
        {"{}", classic},
        {R"({"face":"wink"})", Look{std::nullopt, Look::Face::wink, Look::Arms::sticks, Look::Outfit::scarf}},
        {R"({"outfit":"cape","bare":true})", bareLook},
        {R"({"bare":true})", bareLook},
        {R"({"bare":false})", classic},
        {R"({"bare":false,"outfit":"tie"})", Look{std::nullopt, classic.face, classic.arms, Look::Outfit::tie}},
        {R"({"bare":"yes","outfit":"tie"})", Look{std::nullopt, classic.face, classic.arms, Look::Outfit::tie}},
        {R"({"bare":null,"outfit":"cape"})", Look{std::nullopt, classic.face, classic.arms, Look::Outfit::cape}},
        {R"({"hat":"topHatt","face":"Wink","arms":"sword","outfit":"cloak"})", classic},
        {R"({"hat":7,"face":1,"arms":[],"outfit":{}})", classic},
        {R"({"hat":null,"face":null,"arms":null,"outfit":null})", classic},
        {R"({"hat":"TopHat"})", classic},
        {R"({"hat":"crown","colour":"red","face":"cool"})",
            Look{Look::Hat::crown, Look::Face::cool, classic.arms, classic.outfit}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ParsedJson::parse(row.json).get<Look>(), row.look) << row.json;
}

// Leniency stops at the fields: a value that is not an object throws instead of becoming the
// default look.
TEST(SnowmanLook, OnlyAnObjectIsALook)
{
    for (const char* json : {R"("classic")", "[]", "null", "1", "true"})
        EXPECT_THROW((void)ParsedJson::parse(json).get<Look>(), ParsedJson::exception) << json;
}

TEST(SnowmanLook, EveryLookSurvivesItsJson)
{
    // One slot more than there are hats. The copy fills the first twelve and the last stays empty,
    // standing for no hat; the outfits below work the same way. A new case needs a larger array,
    // or the copy would run past the end.
    std::array<std::optional<Look::Hat>, 13> hats{};
    std::ranges::copy(allCases<Look::Hat>(), hats.begin());
    std::array<std::optional<Look::Outfit>, 13> outfits{};
    std::ranges::copy(allCases<Look::Outfit>(), outfits.begin());
    int looks = 0;
    for (const auto& hat : hats) {
        for (Look::Face face : allCases<Look::Face>()) {
            for (Look::Arms arms : allCases<Look::Arms>()) {
                for (const auto& outfit : outfits) {
                    const Look look{hat, face, arms, outfit};
                    const std::string text = Json(look).dump();
                    const Look back = parseJson<ParsedJson>(QByteArrayView(text)).get<Look>();
                    // An assertion rather than an expectation, so a broken field ends the test at
                    // the first look instead of reporting thousands.
                    ASSERT_EQ(back, look) << text;
                    ++looks;
                }
            }
        }
    }
    // Proves the loops covered all 24,336 combinations, as an empty list of cases would otherwise
    // pass unnoticed.
    EXPECT_EQ(looks, 13 * 12 * 12 * 13);
}

} // namespace
} // namespace nivola::snowman
