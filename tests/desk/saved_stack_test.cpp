/*
 * Checks the JSON form of a saved snowman stack and the test that decides whether a stack read
 * from it may stand. A place is an object with exactly one case as its key, and it is tested alone
 * first because a stack contains one. The stack tests then cover round trips, absent and ill-typed
 * members, and numbers JSON cannot hold. Well-formed JSON is not enough for a usable stack: radii
 * and list lengths are judged separately, after reading.
 */
#include "desk/layer.h"

#include "core/json_record.h"
#include "desk/saved_stack.h"

#include "snowman/desk_printers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace nivola::desk {
namespace {

using Place = SavedStack::Place;

SavedStack readStack(const std::string& json)
{
    return ParsedJson::parse(json).get<SavedStack>();
}

// Written and parsed again, so member order does not count.
ParsedJson written(const SavedStack& stack)
{
    return ParsedJson::parse(Json(stack).dump());
}

TEST(SavedStackPlace, IsWrittenAsItsOneCase)
{
    struct Row {
        Place place;
        const char* json = nullptr;
    };
    // The window's id is the largest that 32 bits hold, so a passage through a signed 32-bit type
    // would show.
    const Row rows[] = {
        {Place{Place::Ground()}, R"({"ground":{}})"},
        {Place{Place::Dock()}, R"({"dock":{}})"},
        {Place{Place::Window{4294967295U, "xterm", 640.5, 1012}},
            R"({"window":{"id":4294967295,"owner":"xterm","middle":640.5,"top":1012}})"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ParsedJson::parse(Json(row.place).dump()), ParsedJson::parse(row.json)) << row.json;
        EXPECT_EQ(ParsedJson::parse(row.json).get<Place>(), row.place) << row.json;
    }
}

// Unknown members are skipped at both levels, beside the case and inside it.
TEST(SavedStackPlace, OnlyItsCasesCountAndTheirOtherMembersAreIgnored)
{
    EXPECT_EQ(ParsedJson::parse(R"({"ground":{},"extra":1})").get<Place>(), Place{Place::Ground()});
    EXPECT_EQ(ParsedJson::parse(R"({"dock":{"hidden":true}})").get<Place>(), Place{Place::Dock()});
    EXPECT_EQ(ParsedJson::parse(R"({"window":{"id":7,"owner":"","middle":-3,"top":0,"size":2}})").get<Place>(),
        (Place{Place::Window{7, "", -3, 0}}));
}

TEST(SavedStackPlace, NotExactlyOneCaseIsATypeMismatch)
{
    // Known cases are what is counted: an unknown key alone makes zero cases, and two or three
    // known ones are too many even when each is well formed.
    for (const char* json : {"{}", R"({"ground":{},"dock":{}})", R"({"extra":{}})",
             R"({"ground":{},"dock":{},"window":{"id":1,"owner":"a","middle":0,"top":0}})"}) {
        try {
            (void)ParsedJson::parse(json).get<Place>();
            // Reached when nothing was thrown, which would otherwise let the row pass unnoticed.
            ADD_FAILURE() << json << " read as a place";
        } catch (const ParsedJson::type_error& error) {
            // Just the end of the message is compared, as the library puts its own prefix before
            // the text.
            EXPECT_TRUE(std::string(error.what()).ends_with("Invalid number of keys found, expected one.")) << json;
        }
    }
}

TEST(SavedStackPlace, IllTypedCasesFail)
{
    // The ids fail on either side of their range: -1 is below it, 4294967296 is one above the
    // largest 32-bit value, and 1.5 must not be cut to 1. The last row lacks its top.
    for (const char* json : {R"("ground")", "[]", R"({"ground":1})", R"({"dock":null})", R"({"window":{}})",
             R"({"window":{"id":-1,"owner":"a","middle":0,"top":0}})",
             R"({"window":{"id":4294967296,"owner":"a","middle":0,"top":0}})",
             R"({"window":{"id":1.5,"owner":"a","middle":0,"top":0}})",
             R"({"window":{"id":1,"owner":2,"middle":0,"top":0}})",
             R"({"window":{"id":1,"owner":"a","middle":"0","top":0}})",
             R"({"window":{"id":1,"owner":"a","middle":0,"top":true}})",
             R"({"window":{"id":1,"owner":"a","middle":0}})"})
        EXPECT_THROW((void)ParsedJson::parse(json).get<Place>(), ParsedJson::exception) << json;
}

TEST(SavedStack, AbsentSeedsAnglesAndLookStayAbsent)
{
    // A null and a missing member read alike for these three, and both are left out again on
    // writing, so a null does not survive a round trip.
    for (const char* json : {R"({"place":{"dock":{}},"screenX":0,"screenY":0,"across":900,"radii":[20,14]})",
             R"({"place":{"dock":{}},"screenX":0,"screenY":0,"across":900,"radii":[20,14],
                 "seeds":null,"angles":null,"look":null})"}) {
        const SavedStack stack = readStack(json);
        EXPECT_EQ(stack.place, Place{Place::Dock()});
        EXPECT_EQ(stack.radii, (std::vector<double>{20, 14}));
        EXPECT_FALSE(stack.seeds);
        EXPECT_FALSE(stack.angles);
        EXPECT_FALSE(stack.look);
        EXPECT_EQ(written(stack),
            ParsedJson::parse(R"({"place":{"dock":{}},"screenX":0,"screenY":0,"across":900,"radii":[20,14]})"));
    }
}

TEST(SavedStack, SurvivesItsJsonWithSeedsExact)
{
    // The seeds are chosen to break if they ever pass through a double: 2^53 + 1 would become
    // 9007199254740992, and the largest 64-bit value would round up to 2^64.
    const SavedStack stack{Place{Place::Window{0x3a00007, "firefox-esr", 812.25, 977}}, -1920, 1080, -31.5,
        {18.5, 13, 9.75}, std::vector<std::uint64_t>{std::numeric_limits<std::uint64_t>::max(), (1ULL << 53) + 1, 0},
        std::vector<double>{0.1, -2.5, 3.14159},
        SnowmanLook{SnowmanLook::Hat::viking, SnowmanLook::Face::love, SnowmanLook::Arms::lantern, std::nullopt}};
    const std::string text = Json(stack).dump();
    // The digits are looked for in the text itself, so an error that writing and reading both make
    // cannot hide in the round trip.
    EXPECT_NE(text.find("18446744073709551615"), std::string::npos) << text;
    EXPECT_NE(text.find("9007199254740993"), std::string::npos) << text;
    EXPECT_EQ(readStack(text), stack) << text;
}

TEST(SavedStack, AMissingOrIllTypedMemberFails)
{
    const ParsedJson whole = ParsedJson::parse(
        R"({"place":{"ground":{}},"screenX":0,"screenY":0,"across":5,"radii":[10],"seeds":[1],"angles":[0],"look":{}})");
    // The whole object has to read first; otherwise the failures below could come from something
    // other than the one member changed.
    ASSERT_NO_THROW((void)whole.get<SavedStack>());
    for (const char* member : {"place", "screenX", "screenY", "across", "radii"}) {
        ParsedJson without = whole;
        without.erase(member);
        EXPECT_THROW((void)without.get<SavedStack>(), ParsedJson::exception) << "without " << member;
    }
    // Required members refuse null, unlike the optional ones. The seed 18446744073709551616 is one
    // more than 64 bits hold, and a single bad element such as the "9" among the radii fails the
    // list.
    const std::pair<const char*, const char*> illTyped[] = {{"screenX", R"("0")"}, {"across", "true"},
        {"across", "null"}, {"radii", "10"}, {"radii", R"([10,"9"])"}, {"seeds", "[-1]"}, {"seeds", "[1.5]"},
        {"seeds", "[18446744073709551616]"}, {"seeds", "{}"}, {"angles", "[null]"}, {"look", R"("classic")"}};
    for (const auto& [member, value] : illTyped) {
        ParsedJson changed = whole;
        changed[member] = ParsedJson::parse(value);
        EXPECT_THROW((void)changed.get<SavedStack>(), ParsedJson::exception) << member << ": " << value;
    }
}

TEST(SavedStack, ANumberWithoutJsonFormFailsTheWrite)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const SavedStack sound{Place{Place::Ground()}, 0, 0, 10, {10}, std::nullopt, std::vector<double>{0}, std::nullopt};
    ASSERT_NO_THROW((void)Json(sound));
    // Five copies of a stack that writes well, each with one number that is not finite, so each
    // place a number can sit is tested alone. The conversion itself has to throw, before any text
    // is made.
    std::vector<SavedStack> broken(5, sound);
    broken[0].across = nan;
    broken[1].screenY = infinity;
    broken[2].radii = {nan};
    broken[3].angles = std::vector<double>{-infinity};
    broken[4].place = Place{Place::Window{1, "a", nan, 0}};
    for (const SavedStack& stack : broken)
        EXPECT_THROW((void)Json(stack), Json::exception);
}

TEST(SavedStack, OnlyASoundStackStands)
{
    struct Row {
        std::vector<double> radii;
        std::optional<std::vector<std::uint64_t>> seeds;
        std::optional<std::vector<double>> angles;
        bool sound = false;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A sound stack has 1 to 50 balls with radii from 1 to 64, both ends included. Seeds and
    // angles may be absent, but when present they need one entry for each ball: two radii with one
    // seed or three angles fail. Empty lists that match in length still fail, as there is no ball.
    const Row rows[] = {
        {{1, 64, 30}, std::nullopt, std::nullopt, true},
        {std::vector<double>(50, 8), std::vector<std::uint64_t>(50, 1), std::vector<double>(50, 0), true},
        {std::vector<double>(51, 8), std::nullopt, std::nullopt, false},
        {{}, std::nullopt, std::nullopt, false},
        {{}, std::vector<std::uint64_t>{}, std::vector<double>{}, false},
        {{20, 0.99}, std::nullopt, std::nullopt, false},
        {{64.01}, std::nullopt, std::nullopt, false},
        {{20, nan}, std::nullopt, std::nullopt, false},
        {{-20}, std::nullopt, std::nullopt, false},
        {{20, 10}, std::vector<std::uint64_t>{5}, std::nullopt, false},
        {{20, 10}, std::nullopt, std::vector<double>{0, 0, 0}, false},
        {{20, 10}, std::vector<std::uint64_t>{5, 6}, std::vector<double>{0, 1}, true},
    };
    for (const Row& row : rows) {
        const SavedStack stack{Place{Place::Ground()}, 0, 0, 0, row.radii, row.seeds, row.angles, std::nullopt};
        // The result is a reason when something is wrong and empty when the stack is sound, hence
        // the negation.
        EXPECT_EQ(!unsoundness(stack), row.sound)
            << row.radii.size() << " balls: " << unsoundness(stack).value_or(QString()).toStdString();
    }
}

} // namespace
} // namespace nivola::desk
