/*
 * Checks how the list of standing snowmen is kept in the defaults and read back after a relaunch,
 * which a second SnowmanMemory over the same Defaults plays. The tests go round the class to plant
 * or inspect the raw bytes under its key, which shows when it writes and when it leaves them
 * alone. Reading drops single bad stacks but gives up on a list that cannot be parsed. What a read
 * learned, such as stacks held back, shapes the next write, so the order of calls on one object
 * matters.
 */
#include "desk/layer.h"
#include "desk/snowman_memory.h"

#include "platform/bounded_json.h"
#include "platform/defaults.h"
#include "snowman/desk_printers.h"
#include "support/log_capture.h"
#include "support/qt_printers.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace nivola::desk {
namespace {

using Place = SavedStack::Place;

// A snowman of three balls on a window, and a lone ball on the ground.
const std::vector<SavedStack> standing{
    {Place{Place::Window{77, "xterm", 400, 900}}, 0, 0, -12, {20, 15, 11}, std::vector<std::uint64_t>{1, 2, 3},
        std::vector<double>{0, 0.5, 1}, SnowmanLook()},
    {Place{Place::Ground()}, 1920, 0, 2400, {9}, std::nullopt, std::nullopt, std::nullopt},
};

class SnowmanMemoryTest : public testing::Test {
protected:
    // The bytes as they lie in the defaults, not passed through SnowmanMemory; none when the key
    // is missing or holds no data.
    std::optional<QByteArray> stored() const { return m_defaults.data(SnowmanMemory::key); }
    void store(const char* json) { m_defaults.setData(SnowmanMemory::key, QByteArray(json)); }

    // The order of these three matters: the defaults' file lies in the folder, and the memory
    // works on the defaults.
    QTemporaryDir m_folder;
    Defaults m_defaults{m_folder.filePath(u"defaults.json"_qs)};
    SnowmanMemory m_memory{m_defaults};
};

TEST_F(SnowmanMemoryTest, ReadsBackWhatItWrote)
{
    EXPECT_TRUE(m_memory.read().empty());
    m_memory.write(standing);
    EXPECT_EQ(m_memory.read(), standing);
    // A fresh object has no memory of the write, so this list can only come from the defaults.
    EXPECT_EQ(SnowmanMemory(m_defaults).read(), standing);
}

TEST_F(SnowmanMemoryTest, StoresOnlyWhenTheListChanged)
{
    m_memory.write(standing);
    const QByteArray first = stored().value();
    // Changed behind its back: an unchanged list is not stored again, so this stays.
    store("mark");
    m_memory.write(standing);
    EXPECT_EQ(stored(), QByteArray("mark"));

    std::vector<SavedStack> moved = standing;
    // One number in one stack is enough to count as a change.
    moved[1].across = 2500;
    m_memory.write(moved);
    EXPECT_EQ(m_memory.read(), moved);
    m_memory.write(standing);
    // The same list gives the same bytes again, so storing it is repeatable.
    EXPECT_EQ(stored(), first);
}

TEST_F(SnowmanMemoryTest, ForgettingRemovesTheListAndStoresAgainOnTheNextWrite)
{
    m_memory.write(standing);
    m_memory.forget();
    EXPECT_FALSE(m_defaults.contains(SnowmanMemory::key));
    EXPECT_TRUE(m_memory.read().empty());
    // The very list written before forgetting. If forget() left it remembered as the last one
    // stored, this write would be skipped as unchanged.
    m_memory.write(standing);
    EXPECT_EQ(m_memory.read(), standing);
}

TEST_F(SnowmanMemoryTest, AListWithoutJsonFormIsNotStored)
{
    m_memory.write(standing);
    std::vector<SavedStack> broken = standing;
    // JSON has no number for NaN. One such value holds back the whole list, and the one stored
    // earlier stays.
    broken[0].across = std::numeric_limits<double>::quiet_NaN();
    m_memory.write(broken);
    EXPECT_EQ(m_memory.read(), standing);
}

TEST_F(SnowmanMemoryTest, AnUnreadableListReadsAsNoSnowmenAndIsKeptUntilOneStands)
{
    // Well-formed JSON, a hundred arrays one inside another: refused for its depth alone.
    const std::string deep = std::string(100, '[') + std::string(100, ']');
    // A good stack by itself, so in the cases below the fault lies in what surrounds it.
    const char* const stack = R"({"place":{"ground":{}},"screenX":0,"screenY":0,"across":5,"radii":[10]})";
    const std::string unreadable[] = {
        "",
        "not json",
        "[" + std::string(stack),
        R"({"stacks":[]})",
        "[" + std::string(stack) + "," + deep + "]",
    };
    for (const std::string& data : unreadable) {
        store(data.c_str());
        // A new object for each case, so nothing remembered from the case before decides whether
        // it writes.
        SnowmanMemory memory(m_defaults);
        EXPECT_TRUE(memory.read().empty()) << data;
        // With no snowman standing there is nothing worth replacing the unreadable data for.
        memory.write({});
        EXPECT_EQ(stored(), QByteArray::fromStdString(data)) << "written over with no snowman standing";
        memory.write(standing);
        EXPECT_EQ(SnowmanMemory(m_defaults).read(), standing) << "a snowman built takes its place";
    }
    // The list is well formed this time, but stored as text, which read() does not take for its
    // data.
    m_defaults.setText(SnowmanMemory::key, QString::fromLatin1(R"([)") + QString::fromLatin1(stack) + u']');
    SnowmanMemory memory(m_defaults);
    EXPECT_TRUE(memory.read().empty()) << "a text, not data";
    memory.write({});
    EXPECT_TRUE(m_defaults.text(SnowmanMemory::key));
}

TEST_F(SnowmanMemoryTest, AMistypedStackIsLeftOutAloneAndTheNextWriteKeepsTheOthers)
{
    const std::string good = Json(standing[1]).dump();
    // In turn: a missing number, a place of no kind, a string for a number, a look of the wrong
    // type, and an element that is no object.
    const std::string mistyped[] = {
        R"({"place":{"ground":{}},"screenX":0,"screenY":0,"radii":[10]})", // no across
        R"({"place":{},"screenX":0,"screenY":0,"across":5,"radii":[10]})",
        R"({"place":{"ground":{}},"screenX":"0","screenY":0,"across":5,"radii":[10]})",
        R"({"place":{"ground":{}},"screenX":0,"screenY":0,"across":5,"radii":[10],"look":"classic"})",
        "7",
    };
    for (const std::string& bad : mistyped) {
        // The bad stack sits between two good ones, so reading must carry on past it.
        store(("[" + good + "," + bad + "," + good + "]").c_str());
        SnowmanMemory memory(m_defaults);
        const test::LogCapture log("nivola.desk");
        const std::vector<SavedStack> read = memory.read();
        EXPECT_EQ(read, (std::vector<SavedStack>{standing[1], standing[1]})) << bad;
        // One line in the log for the one stack left out.
        EXPECT_EQ(log.lines.size(), 1) << log.lines.join(u'\n').toStdString();
        memory.write(read); // the snow world's next save
        EXPECT_EQ(SnowmanMemory(m_defaults).read(), read) << bad;
    }
}

TEST_F(SnowmanMemoryTest, RestoresAtMostSixtyBallsAndKeepsTheStacksAfterThemStored)
{
    // Twenty-five snowmen of three balls: twenty come back, five stay stored.
    std::vector<SavedStack> saved(25, standing[0]);
    // Numbered 0 to 24 by `across`, so the checks can tell which stacks came back and in what
    // order.
    for (std::size_t index = 0; index < saved.size(); ++index)
        saved[index].across = double(index);
    m_memory.write(saved);

    SnowmanMemory relaunched(m_defaults);
    std::vector<SavedStack> back = relaunched.read();
    // 20 stacks of 3 balls make the 60 allowed.
    ASSERT_EQ(back.size(), 20U);
    EXPECT_EQ(back, std::vector<SavedStack>(saved.begin(), saved.begin() + 20));

    // One of them melts: the save after keeps the five never restored behind the nineteen.
    back.erase(back.begin());
    // Must be the object that did the reading: it knows of the five it held back and adds them, 19
    // + 5 = 24 stacks stored.
    relaunched.write(back);
    std::vector<SavedStack> kept = back;
    kept.insert(kept.end(), saved.begin() + 20, saved.end());
    // Parsed straight from the stored bytes, since read() would stop at sixty balls and hide the
    // last stacks.
    EXPECT_EQ(parseJson<ParsedJson>(stored().value()).get<std::vector<SavedStack>>(), kept);
}

TEST_F(SnowmanMemoryTest, ReadsNothingLargerThanItsLimit)
{
    QByteArray large = QByteArray::fromStdString("[" + Json(standing[1]).dump() + "]");
    // Spaces after a JSON list are allowed, so only the size, now the limit plus the list, can
    // make it unreadable.
    large.append(QByteArray(SnowmanMemory::storedLimit, ' '));
    m_defaults.setData(SnowmanMemory::key, large);
    EXPECT_TRUE(m_memory.read().empty());
}

TEST_F(SnowmanMemoryTest, AStackThatCannotStandIsLeftOutAndTheRestKept)
{
    const SavedStack& lone = standing[1];
    std::vector<SavedStack> saved(4, lone);
    // Three stacks that are well typed but cannot stand: a ball of radius 90, a pile of 51 balls,
    // and two seeds for a single ball. The pile is refused for itself, as 1 + 51 balls would still
    // fit within the sixty restored.
    saved[1].radii = {90};
    saved[2].radii = std::vector<double>(51, 5);
    saved[3].seeds = std::vector<std::uint64_t>{1, 2};
    saved.push_back(standing[0]);
    // Writing does not judge the stacks; all five are stored and read() sorts them out.
    m_memory.write(saved);

    const test::LogCapture log("nivola.desk");
    EXPECT_EQ(m_memory.read(), (std::vector<SavedStack>{lone, standing[0]}));
    EXPECT_EQ(log.lines.size(), 3) << log.lines.join(u'\n').toStdString();
}

} // namespace
} // namespace nivola::desk
