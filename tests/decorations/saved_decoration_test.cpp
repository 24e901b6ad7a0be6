/*
 * Pins down the stored form of a list of decorations. The encoder turns records into JSON text,
 * the decoder reads that text back or refuses it whole, and a store keeps the text under one key
 * of a defaults file. The first three tests work on the text alone; the last writes through the
 * store, then replaces the stored bytes directly to see how it counts and reads them.
 */
#include "decorations/saved_decoration.h"

#include "platform/defaults.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nivola {
namespace {

TEST(SavedDecoration, aListReadsBackAsWrittenLeavingOutWhatSaysNothing)
{
    SavedDecoration plain;
    plain.kind = "owl";
    plain.x = 10.5;
    plain.y = -3;
    SavedDecoration lights;
    lights.kind = "lights";
    lights.x = 400;
    lights.y = 700;
    lights.length = 320;
    // A dip of 0 is a value, not an absence: it is written as 0.0, while plain, which sets no dip,
    // gets no such key.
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

    const QByteArray data = DecorationStore::encode({plain, lights, turned});
    // Compared as exact text, so key order and number form count too: -3 must come out as -3.0.
    EXPECT_EQ(data.toStdString(),
        R"([{"kind":"owl","x":10.5,"y":-3.0},)"
        R"({"kind":"lights","x":400.0,"y":700.0,"length":320.0,"dip":0.0,"shift":-12.0,"screen":"4b3f","dx":400.0,"dy":-380.0},)"
        R"({"kind":"candle","x":1.0,"y":2.0,"size":2.5,"angle":-45.5}])");
    EXPECT_EQ(DecorationStore::decode(data), (std::vector{plain, lights, turned}));
    EXPECT_EQ(DecorationStore::encode({}), "[]");
}

TEST(SavedDecoration, aListWithAnyUnreadableRecordIsNoList)
{
    // One bad record spoils the list: a readable owl is refused along with the fox whose size is
    // true.
    const char* unreadable[] = {
        "", "{}",
        R"({"kind":"owl","x":1,"y":2})", // not a list
        R"([{"kind":"owl","x":"1","y":2}])", // x as text
        R"([{"kind":"owl","y":2}])", // no x
        R"([{"x":1,"y":2}])", // no kind
        R"([{"kind":7,"x":1,"y":2}])", R"([{"kind":"owl","x":1,"y":2},{"kind":"fox","x":1,"y":2,"size":true}])",
        R"([{"kind":"owl","x":1,"y":2,"screen":5}])", R"([{"kind":"owl","x":1,"y":2}, 3])",
        R"([{"kind":"owl","x":1,"y":2})", // cut short
    };
    for (const char* text : unreadable)
        EXPECT_EQ(DecorationStore::decode(QByteArrayView(text)), std::nullopt) << text;
}

TEST(SavedDecoration, optionalValuesMayBeMissingOrNullAndUnknownKeysAreIgnored)
{
    const auto list = DecorationStore::decode(
        R"([{"kind":"notAKind","x":1,"y":2,"dip":null,"colour":"red"},{"kind":"lights","x":0,"y":0,"length":200}])");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2U);
    // A kind is kept as the text it is, without being checked against known kinds.
    EXPECT_EQ((*list)[0].kind, "notAKind");
    EXPECT_EQ((*list)[0].dip, std::nullopt);
    EXPECT_EQ((*list)[1].length, 200);
    EXPECT_EQ((*list)[1].dip, std::nullopt);
}

TEST(SavedDecoration, theStoreCountsEveryRecordAndKeepsWhatItCannotRead)
{
    QTemporaryDir folder;
    Defaults defaults(folder.filePath("defaults.json"));
    DecorationStore store(defaults);
    EXPECT_EQ(store.count(), 0);

    std::vector<SavedDecoration> many(31);
    for (SavedDecoration& saved : many)
        saved.kind = "someday";
    store.write(many);
    EXPECT_EQ(defaults.data(DecorationStore::key), DecorationStore::encode(many));
    EXPECT_EQ(store.count(), 31);

    // Unreadable data counts as 0 and reads as empty, yet the stored bytes stay as they were:
    // reading must not write an empty list over them.
    const QByteArray broken = R"([{"kind":"owl","x":"1","y":2}])";
    defaults.setData(DecorationStore::key, broken);
    EXPECT_EQ(store.count(), 0);
    EXPECT_TRUE(store.read().empty());
    EXPECT_EQ(defaults.data(DecorationStore::key), broken);

    defaults.setData(DecorationStore::key, QByteArray(DecorationStore::storedLimit + 1, ' '));
    EXPECT_EQ(store.count(), 0);
}

} // namespace
} // namespace nivola
