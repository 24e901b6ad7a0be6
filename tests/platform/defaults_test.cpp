/*
 * Tests a settings store kept in a JSON file, judged both by its getters and by what it leaves on
 * disk. A test fills the file by hand or through a Defaults, then compares the store with the file
 * as parsed separately, and looks for the copies the store sets aside when content does not read.
 * A store's writes reach the file on a later turn of the event loop, on sync(), or when the store
 * is destroyed. Tests of outside edits therefore need waitUntil, which keeps the loop running.
 */
#include "platform/bounded_json.h"
#include "platform/defaults.h"
#include "platform/layer.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimeZone>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace nivola::platform {
namespace {

using namespace Qt::StringLiterals;
using nlohmann::json;

// Googletest builds a new fixture for each test, so no test sees another's file or set-aside
// copies.
class DefaultsTest : public ::testing::Test {
protected:
    // The Nivola folder does not exist at first: writeFile makes it, or the store does on its
    // first save.
    QString path() const { return m_folder.path() + u"/Nivola/defaults.json"_s; }

    // QSaveFile writes to a temporary file and renames it on commit, so a store watching the path
    // meets the old content or the new, never a part. HalfWritten below is for the opposite case.
    void writeFile(const QByteArray& content) const
    {
        QDir().mkpath(m_folder.path() + u"/Nivola"_s);
        QSaveFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        ASSERT_TRUE(file.commit());
    }

    // Gives a discarded value both when the file cannot be opened and when its text is not JSON,
    // and does not throw on bad text. That lets a wait poll it while the file is missing or half
    // written.
    json readFile() const
    {
        QFile file(path());
        if (!file.open(QIODevice::ReadOnly))
            return json(json::value_t::discarded);
        const QByteArray content = file.readAll();
        return json::parse(content.cbegin(), content.cend(), nullptr, false);
    }

    // A text member of the saved file, empty when the file or the member is missing.
    std::string savedText(const char* key) const
    {
        const json file = readFile();
        // value() throws on anything but an object, a discarded value included, hence the check
        // first.
        return file.is_object() ? file.value(key, "") : "";
    }

    // QDir sorts by name unless told otherwise; OnlyTheNewestCorruptFilesAreKeptAside relies on
    // that order when it takes the last entry as the newest.
    QStringList keptAside() const
    {
        return QDir(m_folder.path() + u"/Nivola"_s).entryList({u"defaults.json.corrupt-*"_s}, QDir::Files);
    }

    QTemporaryDir m_folder;
};

TEST_F(DefaultsTest, ValuesKeepTheirTypeAcrossASave)
{
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(1'797'000'000'123, Qt::UTC);
    // The length is given because the first byte is zero, where a constructor without it would
    // stop.
    const QByteArray data("\x00\xff snow\n", 8);
    // The value is 9007199254740993; a trip through a double would bring back 9007199254740992.
    const qint64 seed = (qint64(1) << 53) + 1; // beyond a double's exact integers
    {
        Defaults store(path());
        store.setBoolean("flag", true);
        store.setInteger("count", seed);
        store.setReal("share", 1.25);
        store.setText("name", u"Schneemann ☃"_s);
        store.setDate("since", date);
        store.setData("blob", data);
        store.setTexts("away", {u"santa"_s, u"yeti"_s});
        store.setDictionary("record", json{{"level", 3}, {"trims", {"red", "gold"}}});
    }
    // The first store neither synced nor saw the event loop turn, so what is read here was saved
    // by its destruction at the end of the block.
    Defaults store(path());
    EXPECT_EQ(store.boolean("flag"), true);
    EXPECT_EQ(store.integer("count"), seed);
    EXPECT_EQ(store.real("share"), 1.25);
    EXPECT_EQ(store.text("name"), u"Schneemann ☃"_s);
    EXPECT_EQ(store.date("since"), date);
    EXPECT_EQ(store.data("blob"), data);
    EXPECT_EQ(store.texts("away"), QStringList({u"santa"_s, u"yeti"_s}));
    EXPECT_EQ(store.dictionary("record"), (json{{"level", 3}, {"trims", {"red", "gold"}}}));

    // Each getter answers only for its own type.
    EXPECT_EQ(store.integer("flag"), std::nullopt);
    EXPECT_EQ(store.boolean("count"), std::nullopt);
    EXPECT_EQ(store.integer("share"), std::nullopt);
    EXPECT_EQ(store.text("since"), std::nullopt);
    EXPECT_EQ(store.dictionary("since"), std::nullopt);
    EXPECT_EQ(store.date("blob"), std::nullopt);
    EXPECT_EQ(store.text("away"), std::nullopt);
    EXPECT_EQ(store.boolean("missing"), std::nullopt);
}

TEST_F(DefaultsTest, ReadsAFileSeededByHandByType)
{
    writeFile(R"({"yes": true, "one": 1, "half": 0.5, "word": "snow", "mixed": ["a", 2],
                  "badDate": {"$date": "yesterday"}, "badData": {"$data": "!!"}})");
    Defaults store(path());
    struct Row {
        const char* key = nullptr;
        std::optional<bool> boolean;
        std::optional<qint64> integer;
        std::optional<double> real;
    };
    // An integer also answers as a real, so "one" gives both 1 and 1.0. Nothing goes the other
    // way: 0.5 is not cut to an integer, and true is not taken for 1.
    for (const Row& row :
        {Row{"yes", true, {}, {}}, Row{"one", {}, 1, 1.0}, Row{"half", {}, {}, 0.5}, Row{"word", {}, {}, {}}}) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(store.boolean(row.key), row.boolean);
        EXPECT_EQ(store.integer(row.key), row.integer);
        EXPECT_EQ(store.real(row.key), row.real);
    }
    EXPECT_EQ(store.texts("mixed"), std::nullopt) << "a list with a number is not a list of texts";
    EXPECT_TRUE(store.list("mixed").has_value());
    // A tagged date or data whose text does not decode gives no value at all, rather than some
    // default date or empty bytes.
    EXPECT_EQ(store.date("badDate"), std::nullopt);
    EXPECT_EQ(store.data("badData"), std::nullopt);
}

TEST_F(DefaultsTest, ABurstOfWritesIsSavedTogetherOnTheNextTurn)
{
    Defaults store(path());
    store.setBoolean("first", true);
    store.setText("second", u"two"_s);
    // Removing a key that was never set must leave no trace; the comparison of the whole file
    // below would show one.
    store.remove("never");
    EXPECT_FALSE(QFile::exists(path())) << "nothing is written before the event loop turns";
    ASSERT_TRUE(test::waitUntil([&] { return savedText("second") == "two"; }));
    EXPECT_EQ(readFile(), (json{{"first", true}, {"second", "two"}}));
}

TEST_F(DefaultsTest, ASaveKilledMidWayLeavesTheOldFileWhole)
{
    {
        Defaults store(path());
        store.setText("kept", u"old"_s);
        ASSERT_TRUE(store.sync());
    }
    // The delay grows by 15 ms a round, from 20 ms to 125 ms, so that the kills fall at different
    // points of the child's saves.
    for (int round = 0; round < 8; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child must never leave this block. It would go on with the parent's test code and,
        // on its way out, delete the temporary folder both share.
        if (child == 0) {
            // Large saves, one after another, until the parent kills this process.
            Defaults store(path());
            // 4 MiB, so that a save takes long enough for a kill to land inside it.
            const QByteArray big(4 << 20, 'x');
            for (int n = 0;; ++n) {
                store.setData("big", big);
                store.setInteger("n", n);
                store.sync();
            }
        }
        usleep(useconds_t(20'000 + round * 15'000));
        // SIGKILL cannot be caught, so neither the store's destructor nor any other cleanup runs
        // in the child.
        kill(child, SIGKILL);
        int status = 0;
        // Besides reaping the child, this makes sure it is gone before the file is read.
        waitpid(child, &status, 0);

        // The file may be the old one or any complete save of the child's. "kept" is in all of
        // them, since the child loads it and never changes it.
        const json file = readFile();
        ASSERT_TRUE(file.is_object()) << "round " << round;
        EXPECT_EQ(file.value("kept", ""), "old");
    }
    Defaults store(path());
    EXPECT_EQ(store.text("kept"), u"old"_s);
    EXPECT_TRUE(keptAside().isEmpty());
}

TEST_F(DefaultsTest, ACorruptFileIsKeptAsideAndTheStoreStartsEmpty)
{
    const QByteArray broken = R"({"weather": "snow", )";
    // Three ways to be corrupt: an object cut short, valid JSON that is not an object, and an
    // empty file. The last is set aside too, not taken for a fresh start.
    for (const QByteArray& content : {broken, QByteArray("[1, 2]"), QByteArray()}) {
        SCOPED_TRACE(content.toStdString());
        // Clears the previous round's copy, so that exactly one is expected below.
        QDir(m_folder.path() + u"/Nivola"_s).removeRecursively();
        writeFile(content);

        Defaults store(path());
        EXPECT_FALSE(store.contains("weather"));
        // The event loop has not turned since the store was opened, so the constructor itself must
        // have set the file aside.
        ASSERT_EQ(keptAside().size(), 1);
        QFile aside(m_folder.path() + u"/Nivola/"_s + keptAside().front());
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        EXPECT_EQ(aside.readAll(), content) << "the corrupt file is kept as it was";

        store.setText("weather", u"rain"_s);
        ASSERT_TRUE(store.sync());
        EXPECT_EQ(readFile(), (json{{"weather", "rain"}}));
    }
}

TEST_F(DefaultsTest, PicksUpEditsFromOutsideAndKeepsItsOwnNewerWrites)
{
    Defaults store(path());
    store.setText("weather", u"snow"_s);
    store.setBoolean("lightning", true);
    ASSERT_TRUE(store.sync());
    // The first signal caught is taken to be the edit's, so the store's own save just above must
    // not raise one.
    QSignalSpy changed(&store, &Defaults::changedOutside);

    writeFile(R"({"weather": "rain", "lightning": true, "wind": "changing"})");
    ASSERT_TRUE(test::waitUntil([&] { return !changed.isEmpty(); }));
    QStringList keys = changed.takeFirst().at(0).toStringList();
    keys.sort();
    // Only keys whose value differs are named: "weather" changed and "wind" is new, while
    // "lightning" was written again with the value it had.
    EXPECT_EQ(keys, QStringList({u"weather"_s, u"wind"_s}));
    EXPECT_EQ(store.text("weather"), u"rain"_s);
    EXPECT_EQ(store.text("wind"), u"changing"_s);

    // A write of ours that is not saved yet wins over the file.
    store.setText("wind", u"none"_s);
    // No turn of the event loop lies between setText and this write, so "wind" is still unsaved
    // when the file changes. The two are merged key by key: "lightning" comes from the file, while
    // "wind" stays "none" and is then saved over "strongLeft".
    writeFile(R"({"weather": "rain", "lightning": false, "wind": "strongLeft"})");
    ASSERT_TRUE(test::waitUntil([&] { return store.boolean("lightning") == false; }));
    EXPECT_EQ(store.text("wind"), u"none"_s);
    ASSERT_TRUE(test::waitUntil([&] { return savedText("wind") == "none"; }));
}

TEST_F(DefaultsTest, AnOutsideEditThatBreaksTheFileIsKeptAsideAndRepaired)
{
    Defaults store(path());
    store.setText("weather", u"snow"_s);
    ASSERT_TRUE(store.sync());

    writeFile("{ oops");
    ASSERT_TRUE(test::waitUntil([&] { return keptAside().size() == 1; }));
    // The store still holds the last good values in memory and writes the file again from them,
    // without being asked to save.
    ASSERT_TRUE(test::waitUntil([&] { return readFile() == json{{"weather", "snow"}}; }));
    EXPECT_EQ(store.text("weather"), u"snow"_s);
}

// Another program writing the file in two parts, `pauseMs` apart, as a script does with
// `printf > file` (the file is emptied first) or with a first part and a later `>>`.
class HalfWritten {
public:
    // The two parts and the path go in as $1, $2 and $3, so the JSON's quotes need no escaping;
    // the second "sh" only fills $0. The pause is turned into seconds for sleep: 300 becomes 0.3.
    // The shell writes into the file in place, so a reader can meet it empty or cut short.
    HalfWritten(const QString& path, const QByteArray& first, const QByteArray& second, int pauseMs)
    {
        const QString script
            = u"printf '%s' \"$1\" > \"$3\"; sleep %1; printf '%s' \"$2\" >> \"$3\""_s.arg(pauseMs / 1000.0);
        m_writer.start(u"sh"_s, {u"-c"_s, script, u"sh"_s, QString::fromUtf8(first), QString::fromUtf8(second), path});
    }

    // QProcess notices the end of the shell through the event loop, so a bare loop around this
    // call would not end.
    bool finished() const { return m_writer.state() == QProcess::NotRunning; }
    // Runs the event loop meanwhile, so the store sees the file as the writer leaves it.
    bool waitForFinished() const
    {
        return test::waitUntil([&] { return finished(); }, 10000);
    }

private:
    QProcess m_writer;
};

TEST_F(DefaultsTest, AnEditCaughtHalfWrittenIsTakenInOnceTheWriterIsDone)
{
    Defaults store(path());
    store.setText("weather", u"snow"_s);
    ASSERT_TRUE(store.sync());

    const QByteArray first = R"({"weather": "rain", "wind": )";
    for (const int pauseMs : {0, 50, 150, 300}) {
        SCOPED_TRACE(pauseMs);
        // The pause is part of the second half, so finding it in the store proves that this
        // round's edit was read to its end, and not an earlier round's.
        const QByteArray second = R"("strongLeft", "pause": )" + QByteArray::number(pauseMs) + "}";
        HalfWritten writer(path(), first, second, pauseMs);
        ASSERT_TRUE(writer.waitForFinished());
        ASSERT_TRUE(test::waitUntil([&] { return store.integer("pause") == pauseMs; }));
        EXPECT_EQ(store.text("weather"), u"rain"_s);
        EXPECT_EQ(store.text("wind"), u"strongLeft"_s);
        // Had the store taken the half file for a broken one, it would have written its own values
        // over it, as in the repair test above.
        EXPECT_EQ(readFile(), json::parse(first + second)) << "the edit was overwritten";
        EXPECT_TRUE(keptAside().isEmpty());
    }
}

TEST_F(DefaultsTest, ASaveWaitsForAFileAnotherProgramIsHalfWayThrough)
{
    Defaults store(path());
    store.setText("weather", u"snow"_s);
    ASSERT_TRUE(store.sync());

    HalfWritten writer(path(), R"({"weather": "rain", )", R"("wind": "changing"})", 300);
    // The file does not parse while only the first part is there. The second condition ends the
    // wait if that moment was missed.
    ASSERT_TRUE(test::waitUntil([&] { return readFile().is_discarded() || writer.finished(); }));
    store.setBoolean("lightning", true);
    // sync() has to hold back until the file is whole and then merge "lightning" into it. If it
    // saved at once, the writer's `>>` would append its second part to the store's file and spoil
    // it.
    EXPECT_TRUE(store.sync());
    ASSERT_TRUE(writer.waitForFinished());

    EXPECT_EQ(readFile(), (json{{"weather", "rain"}, {"wind", "changing"}, {"lightning", true}}));
    EXPECT_TRUE(keptAside().isEmpty());
}

TEST_F(DefaultsTest, OnlyTheNewestCorruptFilesAreKeptAside)
{
    // Each round opens a store on a broken file and so makes one copy; the older ones must be
    // dropped along the way.
    for (int n = 0; n < 5; ++n) {
        writeFile("{ broken " + QByteArray::number(n));
        Defaults store(path());
    }
    const QStringList kept = keptAside();
    ASSERT_EQ(kept.size(), Defaults::keptAsides);
    QFile newest(m_folder.path() + u"/Nivola/"_s + kept.back());
    ASSERT_TRUE(newest.open(QIODevice::ReadOnly));
    EXPECT_EQ(newest.readAll(), "{ broken 4");
}

// `levels` arrays, one inside the other, around nothing.
QByteArray nestedArrays(int levels)
{
    // Two levels give [[]].
    return QByteArray(levels, '[') + QByteArray(levels, ']');
}

// The file's text with `members` (key, value as written) in this order.
QByteArray objectText(const std::vector<std::pair<QByteArray, QByteArray>>& members)
{
    QByteArray text = "{";
    // The comma goes before each member but the first: the text is longer than the opening brace
    // only once a member has been added.
    for (const auto& [key, value] : members)
        text += (text.size() > 1 ? ",\n\"" : "\n\"") + key + "\": " + value;
    return text + "\n}\n";
}

TEST_F(DefaultsTest, AValueNestedTooDeepIsKeptUnreadAndTheRestIsRead)
{
    // `read` tells whether list() gives the value out. contains() is true either way, so a caller
    // can tell an unread value from a missing one.
    struct Row {
        const char* name;
        QByteArray value; // of the member "deep"
        bool read;
    };
    // The file's object is the outermost level: a member may nest one level less.
    for (const Row& row : {Row{"at the limit", nestedArrays(jsonDepthLimit - 1), true},
             Row{"one level beyond", nestedArrays(jsonDepthLimit), false},
             Row{"a hundred thousand levels", nestedArrays(100'000), false},
             Row{"deep inside a dictionary", "{\"inner\": " + nestedArrays(100'000) + "}", false}}) {
        SCOPED_TRACE(row.name);
        writeFile(objectText({{"weather", R"("snow")"}, {"deep", row.value}, {"wind", R"("none")"}}));
        Defaults store(path());
        EXPECT_TRUE(store.contains("deep"));
        EXPECT_EQ(store.list("deep").has_value(), row.read);
        EXPECT_EQ(store.text("weather"), u"snow"_s);
        EXPECT_EQ(store.text("wind"), u"none"_s);
        store.setBoolean("lightning", true);
        EXPECT_TRUE(store.sync());
        EXPECT_TRUE(keptAside().isEmpty());
        EXPECT_EQ(savedText("wind"), "none");
        if (!row.read) {
            // In the file written above a comma follows the deep value. Finding it directly before
            // a line end therefore also shows that the store has written the file anew, with the
            // value's text unchanged.
            QFile file(path());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_TRUE(file.readAll().contains(": " + row.value + '\n')) << "the deep value was lost";
        }
    }
}

TEST_F(DefaultsTest, AValueTooLongToReadStaysInTheFileAsItWasThroughEverySave)
{
    // Escapes a save of a value it read would write otherwise.
    const QByteArray piece = R"(snow\/\u00e9 )";
    // The division rounds down, so one more copy takes the text past the limit. If the limit were
    // 100, the 13 bytes of `piece` would be repeated 8 times, which makes 104.
    const QByteArray huge = '"' + piece.repeated(Defaults::largestValue / piece.size() + 1) + '"';
    writeFile(objectText({{"weather", R"("snow")"}, {"huge", huge}, {"wind", R"("none")"}}));
    const auto fileHoldsHuge = [&] {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) && file.readAll().contains("\"huge\": " + huge + '\n');
    };
    {
        Defaults store(path());
        EXPECT_TRUE(store.contains("huge"));
        EXPECT_EQ(store.text("huge"), std::nullopt) << "read";
        EXPECT_EQ(store.text("weather"), u"snow"_s);
        store.setText("weather", u"rain"_s);
        ASSERT_TRUE(store.sync());
        EXPECT_TRUE(fileHoldsHuge());
        // A second save by the same store, now with a key added and one removed: the unread text
        // must be carried into every save, not just the first after loading.
        store.setBoolean("lightning", true);
        store.remove("wind");
        ASSERT_TRUE(store.sync());
        EXPECT_TRUE(fileHoldsHuge());
    }
    {
        Defaults store(path());
        EXPECT_EQ(store.text("weather"), u"rain"_s);
        EXPECT_EQ(store.boolean("lightning"), true);
        EXPECT_FALSE(store.contains("wind"));
        EXPECT_TRUE(store.contains("huge"));
        // Once set, it is an ordinary value.
        store.setText("huge", u"small"_s);
        ASSERT_TRUE(store.sync());
    }
    EXPECT_EQ(readFile(), (json{{"weather", "rain"}, {"lightning", true}, {"huge", "small"}}));

    // A value too long to read that is no JSON is set aside alone, as any other would be.
    const QByteArray spoiled = R"("\q)" + huge.sliced(1);
    // `spoiled` is the same text with \q behind its opening quote. JSON has no such escape, so
    // even a value that is too long to read is still checked for being JSON.
    writeFile(objectText({{"weather", R"("snow")"}, {"huge", spoiled}}));
    Defaults broken(path());
    EXPECT_EQ(broken.text("weather"), u"snow"_s);
    EXPECT_FALSE(broken.contains("huge"));
    ASSERT_EQ(keptAside().size(), 1);
    QFile aside(m_folder.path() + u"/Nivola/"_s + keptAside().front());
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_TRUE(aside.readAll().contains(spoiled));
}

TEST_F(DefaultsTest, AValueThatDoesNotReadIsSetAsideAloneAndTheRestIsRead)
{
    struct Row {
        const char* name;
        QByteArray member; // the spoiled member as the file holds it
    };
    // The end of a bad member is not simply the next comma: the list row has commas inside it, and
    // the whole list must land in the copy.
    for (const Row& row : {Row{"a number too large", R"("wind": 1e999)"}, Row{"below the least", R"("wind": -1e999)"},
             Row{"not a number", R"("wind": NaN)"}, Row{"infinity", R"("wind": Infinity)"},
             Row{"a text that is not UTF-8", "\"wind\": \"\xff\xfe\""},
             Row{"a key that is not UTF-8", "\"\xc3\x28\": \"none\""},
             Row{"a word after a text", R"("wind": "none" left over)"},
             Row{"letters after a number", R"("wind": 12abc)"}, Row{"letters after true", R"("wind": truex)"},
             Row{"a list with a bad item", R"("wind": [1, 2, NaN])"}, Row{"nothing at all", "\"wind\": "}}) {
        SCOPED_TRACE(row.name);
        QDir(m_folder.path() + u"/Nivola"_s).removeRecursively();
        // Good members stand on both sides of the bad one, so reading has to pick up again behind
        // it.
        writeFile("{\n\"weather\": \"snow\",\n" + row.member + ",\n\"lightning\": true\n}\n");
        {
            Defaults store(path());
            EXPECT_EQ(store.text("weather"), u"snow"_s);
            EXPECT_EQ(store.boolean("lightning"), true);
            EXPECT_FALSE(store.contains("wind"));
            ASSERT_EQ(keptAside().size(), 1);
            QFile aside(m_folder.path() + u"/Nivola/"_s + keptAside().front());
            ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
            // The copy is a small object of its own around the member's exact bytes, invalid UTF-8
            // included.
            EXPECT_EQ(aside.readAll(), "{\n  " + row.member + "\n}\n") << "the bad value alone is kept";
            // The file is written again, without it, at once.
            ASSERT_TRUE(test::waitUntil([&] { return !readFile().is_discarded(); }));
            EXPECT_EQ(readFile(), (json{{"weather", "snow"}, {"lightning", true}}));
        }
        // The repaired file must open without complaint; a bad value left in it would add a second
        // copy.
        Defaults again(path());
        EXPECT_EQ(again.text("weather"), u"snow"_s);
        EXPECT_EQ(keptAside().size(), 1) << "set aside once";
    }
}

TEST_F(DefaultsTest, AnOutsideEditWithABadValueKeepsEveryOtherKey)
{
    Defaults store(path());
    store.setText("weather", u"snow"_s);
    ASSERT_TRUE(store.sync());
    QSignalSpy changed(&store, &Defaults::changedOutside);

    // 1e999 is beyond the largest double, about 1.8e308. The edit is taken in key by key, as at
    // opening, and the file is then saved without the bad member.
    writeFile(R"({"weather": "rain", "ploughEvery": 1e999, "wind": "changing"})");
    ASSERT_TRUE(test::waitUntil([&] { return !changed.isEmpty(); }));
    EXPECT_EQ(store.text("weather"), u"rain"_s);
    EXPECT_EQ(store.text("wind"), u"changing"_s);
    EXPECT_FALSE(store.contains("ploughEvery"));
    EXPECT_EQ(keptAside().size(), 1);
    ASSERT_TRUE(test::waitUntil([&] { return readFile() == json{{"weather", "rain"}, {"wind", "changing"}}; }));
}

} // namespace
} // namespace nivola::platform
