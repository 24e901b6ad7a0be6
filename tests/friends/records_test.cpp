/*
 * Checks the records that friends exchange as JSON, from parsing to what is kept. Strict reading
 * refuses text of the wrong shape, received() then cuts or drops values that are well formed but
 * out of bounds, and queueData and readQueue carry deliveries to bytes and back. The other tests
 * cover the cleaning of texts, the colours derived from a name, and an Outbox that nothing has
 * filled yet.
 */
#include "friends/layer.h"
#include "friends/records.h"
#include "support/layer.h"

#include "friends/friend_colours.h"
#include "friends/outbox.h"
#include "platform/bounded_json.h"

#include <gtest/gtest.h>

namespace nivola::friends {
namespace {

using namespace Qt::StringLiterals;

// Strict is the wrapper that makes the read refuse missing keys and wrong types; value takes the
// plain record out again. A refusal leaves here as a Json::exception.
template <typename Record>
Record readStrictly(const char* text)
{
    return parseJson<ParsedJson>(QByteArrayView(text)).get<Strict<Record>>().value;
}

// Turns only Json::exception into false, so a failure of another kind still ends the test with an
// error.
template <typename Record>
bool reads(const char* text)
{
    try {
        readStrictly<Record>(text);
        return true;
    } catch (const Json::exception&) {
        return false;
    }
}

TEST(FriendsRecords, StrictReadsRefuseMissingKeysAndWrongTypesAndTheWholeDocumentWithThem)
{
    struct Case {
        const char* json;
        bool reads;
    };
    // Optional parts may be absent or null and unknown keys are passed over, but a present value
    // must fit exactly. 9223372036854775808 is one more than a signed 64-bit id can hold, 1e999 is
    // too large for a double, and a seed cannot be negative. An unknown topper is the exception:
    // the tree is still read.
    const std::vector<Case> deliveries{
        {R"({"id":7,"from":"Ana","cargo":{}})", true},
        {R"({"id":7,"from":"Ana","cargo":{"note":null,"tree":null,"snowman":null}})", true},
        {R"({"id":7,"from":"Ana","cargo":{},"extra":[1]})", true},
        {R"({"id":7,"cargo":{}})", false},
        {R"({"id":"7","from":"Ana","cargo":{}})", false},
        {R"({"id":7.5,"from":"Ana","cargo":{}})", false},
        {R"({"id":true,"from":"Ana","cargo":{}})", false},
        {R"({"id":9223372036854775808,"from":"Ana","cargo":{}})", false},
        {R"({"id":7,"from":"Ana","cargo":{"note":3}})", false},
        {R"({"id":7,"from":"Ana","cargo":{"snowman":{"radii":[30,true]}}})", false},
        {R"({"id":7,"from":"Ana","cargo":{"snowman":{"radii":[30,1e999]}}})", false},
        {R"({"id":7,"from":"Ana","cargo":{"tree":{"look":{},"seed":-1}}})", false},
        {R"({"id":7,"from":"Ana","cargo":{"tree":{"look":{"topper":"unknown"},"seed":1}}})", true},
    };
    for (const Case& c : deliveries)
        EXPECT_EQ(reads<Delivery>(c.json), c.reads) << c.json;

    // The first delivery is sound, but the second lacks "from", and that refuses the list as a
    // whole instead of shortening it.
    EXPECT_FALSE(reads<std::vector<Delivery>>(R"([{"id":1,"from":"A","cargo":{}},{"id":2,"cargo":{}}])"));
    EXPECT_FALSE(reads<Friend>(R"({"id":"f1","name":"Ana","online":1})"));
    EXPECT_FALSE(reads<KeyMac>(R"({"id":"m","name":"Air","online":true})")) << "\"this\" is required";
    EXPECT_FALSE(reads<Overview>(R"({"friends":[],"requests":[],"invitesLeft":3})")) << "no deliveries";
    EXPECT_TRUE(reads<Overview>(R"({"friends":[],"requests":[],"invitesLeft":3,"deliveries":[]})"));
}

// Absent and null both read as no list, while [] reads as a list with nothing in it. The
// difference matters in comparisons and survives writing: no list writes no key, an empty one
// writes "macs":[].
TEST(FriendsRecords, AbsentAndNullAreNothingAndAnEmptyListIsNotNothing)
{
    const Friend single = readStrictly<Friend>(R"({"id":"f1","name":"Ana","online":true})");
    const Friend nulled = readStrictly<Friend>(R"({"id":"f1","name":"Ana","online":true,"macs":null})");
    const Friend none = readStrictly<Friend>(R"({"id":"f1","name":"Ana","online":true,"macs":[]})");
    EXPECT_FALSE(single.macs);
    EXPECT_FALSE(nulled.macs);
    ASSERT_TRUE(none.macs);
    EXPECT_TRUE(none.macs->empty());
    EXPECT_NE(single, none);
    EXPECT_EQ(Json(single).dump(), R"({"id":"f1","name":"Ana","online":true})");
    EXPECT_EQ(Json(none).dump(), R"({"id":"f1","name":"Ana","online":true,"macs":[]})");

    const auto snowman = readStrictly<SentSnowman>(R"({"radii":[30,22,15]})");
    EXPECT_FALSE(snowman.seeds);
    EXPECT_FALSE(snowman.angles);
    EXPECT_FALSE(snowman.look);
    // Radii are doubles, so 30 comes back as 30.0.
    EXPECT_EQ(Json(snowman).dump(), R"({"radii":[30.0,22.0,15.0]})");
}

// Seeds must never pass through a double on the way, or a tree or snowman would be grown from
// another number than the one sent. The first seed is the largest value of 64 unsigned bits.
TEST(FriendsRecords, SixtyFourBitSeedsTravelExactly)
{
    const char* text = R"({"look":{"level":3,"trims":[]},"seed":18446744073709551615})";
    const SentTree tree = readStrictly<SentTree>(text);
    EXPECT_EQ(tree.seed, 18446744073709551615ULL);
    EXPECT_TRUE(Json(tree).dump().ends_with(R"("seed":18446744073709551615})"));

    // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold; it would turn
    // into 9007199254740992.
    const auto snowman = readStrictly<SentSnowman>(R"({"radii":[30],"seeds":[9007199254740993]})");
    EXPECT_EQ(snowman.seeds->front(), 9007199254740993ULL);
}

TEST(FriendsRecords, TheQueueWritesAndReadsBackAndRefusesANumberThatIsNotFinite)
{
    Delivery delivery{
        7, u"Ana"_s, {u""_s, SentTree{TreeLook{}, 42}, SentSnowman{{30, 22}, {{1, 2}}, {{0.5, -0.25}}, {}}}};
    const std::vector<Delivery> queue{delivery, {8, u"Gio"_s, {}}};
    EXPECT_EQ(readQueue(queueData(queue)), queue);
    EXPECT_FALSE(queue[0].cargo.isEmpty()) << "an empty note is a note";

    // JSON has no way to write NaN, so the write has to fail and not leave bytes that cannot be
    // read back as the same queue.
    delivery.cargo.snowman->angles->back() = std::nan("");
    EXPECT_THROW(queueData({delivery}), Json::exception);
    // Reading does not throw: an incomplete delivery or an object in place of the list gives
    // nothing, whereas an empty list is a valid queue.
    EXPECT_FALSE(readQueue("[{\"id\":1}]"));
    EXPECT_FALSE(readQueue("{}"));
    EXPECT_TRUE(readQueue("[]"));

    // Guards the comparison itself: if it passed over angles, the round trip above could lose them
    // unnoticed.
    Delivery angled = queue[0];
    angled.cargo.snowman->angles->front() = 0.75;
    EXPECT_NE(angled, queue[0]);
}

TEST(FriendsRecords, TextsArePlainAndCutByGraphemes)
{
    struct Case {
        QString text;
        qsizetype count;
        bool lineBreaks;
        QString expected;
    };
    // One grapheme made of five code points, which take eight UTF-16 units. Cutting by units or
    // code points would split the family.
    const QString family = u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s;
    // Control characters and the line separator U+2028 are removed, not replaced by a space. With
    // lineBreaks on, \n stays but \r still goes. The count is in graphemes: thirty families are
    // kept whole although they take 240 units.
    const std::vector<Case> cases{
        {u"Ana"_s, 30, false, u"Ana"_s},
        {u"A\u0000n\u001Ba\u2028!"_s, 30, false, u"Ana!"_s},
        {u"one\ntwo\tthree"_s, 30, false, u"onetwothree"_s},
        {u"one\ntwo\rthree"_s, 30, true, u"one\ntwothree"_s},
        {QString(31, u'x'), 30, false, QString(30, u'x')},
        {family.repeated(31), 30, false, family.repeated(30)},
        {u"e\u0301"_s.repeated(3), 2, false, u"e\u0301"_s.repeated(2)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plainText(c.text, c.count, c.lineBreaks), c.expected) << c.text.toStdString();
}

TEST(FriendsRecords, WhatArrivesIsBoundedBeforeItIsKept)
{
    // Sends a snowman through received() and returns what is left of it, which is nothing when the
    // whole snowman was refused.
    const auto snowman = [](std::vector<double> radii, std::optional<std::vector<std::uint64_t>> seeds = {},
                             std::optional<std::vector<double>> angles = {}) {
        Delivery delivery{1, u"Ana\u0007"_s + QString(40, u'a'), {}};
        delivery.cargo.snowman = SentSnowman{std::move(radii), std::move(seeds), std::move(angles), {}};
        return received(delivery).cargo.snowman;
    };
    EXPECT_TRUE(snowman({30, 22, 15}));
    EXPECT_FALSE(snowman({30, 0.5})) << "a radius below 1";
    EXPECT_FALSE(snowman({30, 65})) << "a radius above 64";
    EXPECT_FALSE(snowman({})) << "no ball";
    EXPECT_FALSE(snowman(std::vector<double>(51, 10))) << "more than 50 balls";
    EXPECT_TRUE(snowman(std::vector<double>(50, 10)));
    // One seed for two balls does not match, so the seeds go; the two angles fit and stay, and so
    // does the snowman.
    const auto shortSeeds = snowman({30, 22}, std::vector<std::uint64_t>{1}, std::vector<double>{0, 0});
    ASSERT_TRUE(shortSeeds);
    EXPECT_FALSE(shortSeeds->seeds) << "the wrong length drops that list";
    EXPECT_TRUE(shortSeeds->angles);

    Delivery tree{2, u"Gio"_s, {QString(400, u'n'), SentTree{TreeLook{99, {}, {}}, 5}, {}}};
    const Delivery kept = received(tree);
    EXPECT_EQ(kept.cargo.note->size(), 300);
    EXPECT_EQ(kept.cargo.tree->look.level, TreeShape::clampLevel(99));
    // Without the control character 43 characters remain, which are then cut to 30.
    EXPECT_EQ(received(Delivery{1, u"Ana\u0007"_s + QString(40, u'a'), {}}).from.size(), 30);

    // Lists that are too long lose their surplus; the rest of the answer is kept.
    Overview overview;
    overview.friends.resize(1001);
    overview.deliveries.resize(201);
    const Overview bounded = received(overview);
    EXPECT_EQ(bounded.friends.size(), 1000u);
    EXPECT_EQ(bounded.deliveries.size(), 200u);
}

TEST(FriendsRecords, ANameGivesTheSameColoursEverywhere)
{
    // Fixed numbers, not just a repeated call, because two machines must get the same hue from the
    // same name. A change to the hash shows up here.
    EXPECT_EQ(scarfHue(u"Ana"_s), 355);
    EXPECT_EQ(avatarHue(u"Ana"_s), 205);
    EXPECT_EQ(scarfColour(u"Ana"_s), scarfColour(u"Ana"_s));
    EXPECT_NE(scarfHue(u"Ana"_s), scarfHue(u"Gio"_s));
    // The hash starts at 7, and each code point multiplies it by 31 and adds itself, modulo 65536.
    // For this one, 217 + 127876 = 128093, which leaves 62557.
    EXPECT_EQ(nameHash(u"\U0001F384"_s), (7 * 31 + 0x1F384) % 65536) << "one code point, not two halves";
}

// An Outbox fresh from its constructor has to answer every question with nothing. The two take
// calls at the end have no expectation: returning normally is the test.
TEST(FriendsOutbox, BeforeTheSnowWorldFillsItNothingStandsAndThereIsNoSnow)
{
    Outbox outbox;
    EXPECT_TRUE(outbox.standingTrees().empty());
    EXPECT_TRUE(outbox.standingSnowmen().empty());
    EXPECT_EQ(outbox.summon(std::nullopt), Train::Summons::noSnow);
    outbox.takeTree(3);
    outbox.takeSnowman(3);
}

} // namespace
} // namespace nivola::friends
