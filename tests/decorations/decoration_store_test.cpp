/*
 * Checks how a list of SavedDecoration travels through DecorationStore to JSON under one key of a
 * Defaults file and back. Results are mostly read by a second store on the same defaults, so they
 * come from what was stored and not from the store that wrote it. The later tests put raw bytes
 * under the key to see what survives bad records, unreadable lists and lists longer than the
 * limit. A store that has read such a list must not lose the rest of it on its next write.
 */
#include "decorations/decoration_store.h"
#include "decorations/layer.h"

#include "platform/defaults.h"
#include "support/log_capture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nivola::decorations {
namespace {

TEST(SavedDecoration, aListReadsBackAsWrittenLeavingOutWhatSaysNothing)
{
    // Sets only the required values; the optional ones must not appear in the JSON.
    SavedDecoration plain;
    plain.kind = "owl";
    plain.x = 10.5;
    plain.y = -3;
    SavedDecoration lights;
    lights.kind = "lights";
    lights.x = 400;
    lights.y = 700;
    lights.length = 320;
    // Zero is a value and must be written as 0.0; only an unset optional is left out.
    lights.dip = 0;
    lights.shift = -12;
    lights.screen = "4b3f";
    lights.dx = 400;
    lights.dy = -380;
    SavedDecoration turned;
    turned.kind = "candle";
    turned.x = 1;
    turned.y = 2;
    turned.size = 2.5;
    turned.angle = -45.5;

    QTemporaryDir folder;
    Defaults defaults(folder.filePath("defaults.json"));
    DecorationStore store(defaults, 30);
    store.write({plain, lights, turned});
    // Compared as text, so the order of the keys and the form of whole numbers, 400.0, are fixed
    // too.
    EXPECT_EQ(defaults.data(DecorationStore::key).value_or("").toStdString(),
        R"([{"kind":"owl","x":10.5,"y":-3.0},)"
        R"({"kind":"lights","x":400.0,"y":700.0,"length":320.0,"dip":0.0,"shift":-12.0,"screen":"4b3f","dx":400.0,"dy":-380.0},)"
        R"({"kind":"candle","x":1.0,"y":2.0,"size":2.5,"angle":-45.5}])");
    EXPECT_EQ(DecorationStore(defaults, 30).read(), (std::vector{plain, lights, turned}));
    store.write({});
    EXPECT_EQ(defaults.data(DecorationStore::key), "[]");
}

class DecorationStoreTest : public testing::Test {
protected:
    // Goes round write, so that a test can store bytes a store would not produce.
    void stored(const QByteArray& data) { defaults.setData(DecorationStore::key, data); }

    // Declared before the defaults, whose path is made from it.
    QTemporaryDir folder;
    Defaults defaults{folder.filePath("defaults.json")};
};

TEST_F(DecorationStoreTest, aRecordThatCannotBeReadIsLeftOutAloneWithALogLine)
{
    const QByteArray owl = R"({"kind":"owl","x":1,"y":2})";
    const QByteArray fox = R"({"kind":"fox","x":3,"y":4})";
    const char* unreadable[] = {
        R"({"kind":"owl","x":"1","y":2})", // x as text
        R"({"kind":"owl","y":2})", // no x
        R"({"x":1,"y":2})", // no kind
        R"({"kind":7,"x":1,"y":2})",
        R"({"kind":"fox","x":1,"y":2,"size":true})",
        R"({"kind":"owl","x":1,"y":2,"screen":5})",
        "3",
    };
    for (const char* record : unreadable) {
        // The bad record stands between two good ones, so reading has to go on past it.
        stored("[" + owl + "," + record + "," + fox + "]");
        DecorationStore store(defaults, 30);
        EXPECT_EQ(store.count(), 2) << record;
        // Made after count, so that it holds only the lines read logs: one for the one bad record.
        const test::LogCapture log("nivola.decorations");
        const std::vector<SavedDecoration> read = store.read();
        ASSERT_EQ(read.size(), 2U) << record;
        EXPECT_EQ(read[0].kind, "owl");
        EXPECT_EQ(read[1].kind, "fox");
        EXPECT_EQ(log.lines.size(), 1) << record;
    }
}

TEST_F(DecorationStoreTest, optionalValuesMayBeMissingOrNullAndUnknownKeysAreIgnored)
{
    // A null dip reads as unset, where a value of a wrong type costs the whole record. The kind is
    // kept as text even when it names no decoration.
    stored(R"([{"kind":"notAKind","x":1,"y":2,"dip":null,"colour":"red"},{"kind":"lights","x":0,"y":0,"length":200}])");
    const std::vector<SavedDecoration> list = DecorationStore(defaults, 30).read();
    ASSERT_EQ(list.size(), 2U);
    EXPECT_EQ(list[0].kind, "notAKind");
    EXPECT_EQ(list[0].dip, std::nullopt);
    EXPECT_EQ(list[1].length, 200);
    EXPECT_EQ(list[1].dip, std::nullopt);
}

TEST_F(DecorationStoreTest, anUnreadableListIsKeptUntilARecordIsWritten)
{
    const QByteArray unreadable[] = {
        "",
        "{}",
        R"({"kind":"owl","x":1,"y":2})", // not a list
        R"([{"kind":"owl","x":1,"y":2})", // cut short
        QByteArray(DecorationStore::storedLimit + 1, ' '),
    };
    SavedDecoration owl;
    owl.kind = "owl";
    for (const QByteArray& data : unreadable) {
        stored(data);
        DecorationStore store(defaults, 30);
        EXPECT_EQ(store.count(), 0);
        EXPECT_TRUE(store.read().empty());
        // Writing no records leaves the unreadable bytes exactly as they were; the first real
        // record replaces them.
        store.write({});
        EXPECT_EQ(defaults.data(DecorationStore::key), data);
        store.write({owl});
        EXPECT_EQ(DecorationStore(defaults, 30).read(), std::vector{owl});
    }
}

TEST_F(DecorationStoreTest, atMostThirtyComeBackAndThoseAfterStayStoredThroughEveryWrite)
{
    std::vector<SavedDecoration> many(32);
    for (std::size_t index = 0; index < many.size(); ++index) {
        many[index].kind = "someday";
        many[index].x = double(index);
    }
    DecorationStore(defaults, 30).write(many);
    DecorationStore store(defaults, 30);
    // The count takes in all 32 stored records, though read hands out only the first 30.
    EXPECT_EQ(store.count(), 32);
    std::vector<SavedDecoration> back = store.read();
    ASSERT_EQ(back.size(), 30U);

    back.erase(back.begin());
    store.write(back);
    std::vector<SavedDecoration> kept = back;
    // Records 1 to 29 as written back, then 30 and 31, which were never handed out: 31 in all.
    kept.insert(kept.end(), many.begin() + 30, many.end());
    ASSERT_EQ(store.count(), 31);
    // A limit of 40 lets the two held-back records through, so their place at the end can be seen.
    EXPECT_EQ(DecorationStore(defaults, 40).read(), kept);
}

} // namespace
} // namespace nivola::decorations
