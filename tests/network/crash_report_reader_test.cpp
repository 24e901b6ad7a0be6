/*
 * Checks which crash report Crashes::readCrashReport picks from a folder and how it flattens the
 * JSON into a map of simple values. The fixture writes the files and sets their modification times
 * by hand, because the reader measures those against the launch time. Most tests write one report,
 * call read() and compare the resulting map; a key that is absent means something other than a key
 * with an empty text. The last test calls the formatting of stack frames directly, without any
 * file.
 */
#include "network/crashes.h"
#include "support/layer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nivola::test {
namespace {

using namespace Qt::StringLiterals;

// Every report is dated relative to this moment. It is in UTC, so the "report_at" texts do not
// depend on the time zone of the machine.
const QDateTime launched(QDate(2026, 12, 16), QTime(9, 0), Qt::UTC);

// A folder of system crash reports written by the test: a header line, a line feed, the body.
class CrashReportReaderTest : public ::testing::Test {
protected:
    void write(const QString& name, const QByteArray& content, const QDateTime& modified)
    {
        QFile file(m_folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Written out before the time is set; bytes still in the buffer would reach the file on
        // closing and move its modification time to the present.
        file.flush();
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }

    void writeReport(const QString& name, const Json& body, const QDateTime& modified)
    {
        // The line feed needs an ordinary literal, as \n in the raw one would stay two characters.
        // The compiler joins the two before the body is added.
        write(name,
            R"({"app_name":"Nivola","bug_type":"309"})"
            "\n" + QByteArray::fromStdString(body.dump()),
            modified);
    }

    std::optional<QVariantMap> read() const { return Crashes::readCrashReport(launched, m_folder.path()); }

    QTemporaryDir m_folder;
};

// A missing symbol or location leaves its key out altogether instead of storing a null, as a
// report without symbols would.
Json frame(int image, int offset, const char* symbol = nullptr, std::optional<int> location = std::nullopt)
{
    Json made{{"imageIndex", image}, {"imageOffset", offset}};
    if (symbol)
        made["symbol"] = symbol;
    if (location)
        made["symbolLocation"] = *location;
    return made;
}

TEST_F(CrashReportReaderTest, ReadsOnlyTheNewestReportOfThisProgramAfterTheLaunch)
{
    const Json body{{"uptime", 1}};
    writeReport(u"Nivola-2026-12-16-085900.ips"_s, body, launched.addSecs(-60));
    writeReport(u"Nivola-2026-12-16-090000.ips"_s, body, launched);
    writeReport(u"Nivola-2026-12-16-090100.ips"_s, body, launched.addSecs(60));
    writeReport(u"Nivola-2026-12-16-090200.ips"_s, body, launched.addSecs(120));
    // These last three are newer than the expected one, so each would win if its kind were not
    // passed over: a suffix in capitals, another suffix, another program's name.
    writeReport(u"Nivola-2026-12-16-090300.IPS"_s, body, launched.addSecs(180));
    writeReport(u"Nivola-2026-12-16-090400.txt"_s, body, launched.addSecs(240));
    writeReport(u"Otherapp-2026-12-16-090500.ips"_s, body, launched.addSecs(300));

    const std::optional<QVariantMap> report = read();

    ASSERT_TRUE(report);
    EXPECT_EQ(report->value(u"report"_s), u"Nivola-2026-12-16-090200.ips"_s);
    EXPECT_EQ(report->value(u"report_at"_s), u"2026-12-16T09:02:00Z"_s);
}

TEST_F(CrashReportReaderTest, FindsNothingWithoutANewerReportOrWithoutTheFolder)
{
    // Dated exactly at the launch, which does not count: a report has to be strictly later.
    writeReport(u"Nivola-old.ips"_s, Json::object(), launched);
    EXPECT_FALSE(read());
    EXPECT_FALSE(Crashes::readCrashReport(launched, m_folder.filePath(u"missing"_s)));
}

TEST_F(CrashReportReaderTest, TurnsTheReportsBodyIntoFlatProperties)
{
    const Json images = Json::array({{{"name", "Nivola"}}, {{"name", "libc.so.6"}}});
    // Under "asi" the list of numbers is skipped and the texts are joined in the order of the
    // report, so libc.so.6 comes before Nivola. The termination's code is not carried over. The
    // crashed thread has a queue but no name, and the queue is reported in its place.
    const Json body{
        {"exception", {{"type", "EXC_CRASH"}, {"signal", "SIGABRT"}, {"codes", "0x0, 0x0"}}},
        {"termination", {{"namespace", "SIGNAL"}, {"indicator", "Abort trap: 6"}, {"code", 6}}},
        {"asi", {{"libc.so.6", {"abort() called"}}, {"counts", {1, 2}}, {"Nivola", {"snow ran out", "twice"}}}},
        {"uptime", 4200},
        {"osVersion", {{"train", "Debian 12"}, {"build", "6.1"}}},
        {"usedImages", images},
        {"faultingThread", 1},
        {"threads",
            Json::array({{{"name", "main"}, {"frames", Json::array({frame(0, 16)})}},
                {{"queue", "snow"}, {"frames", Json::array({frame(1, 255, "abort", 10), frame(0, 4096)})}}})},
        {"lastExceptionBacktrace", Json::array({frame(0, 32, "throwSnow")})},
    };
    writeReport(u"Nivola-crash.ips"_s, body, launched.addSecs(5));

    const std::optional<QVariantMap> report = read();

    ASSERT_TRUE(report);
    // Offsets become hexadecimal: 255 in image 1 reads libc.so.6+0xff, followed by the symbol and
    // its location 10, while 4096 in image 0 has no symbol and ends at Nivola+0x1000.
    EXPECT_EQ(*report,
        (QVariantMap{
            {u"report"_s, u"Nivola-crash.ips"_s},
            {u"report_at"_s, u"2026-12-16T09:00:05Z"_s},
            {u"exception_type"_s, u"EXC_CRASH"_s},
            {u"signal"_s, u"SIGABRT"_s},
            {u"exception_codes"_s, u"0x0, 0x0"_s},
            {u"termination"_s, u"SIGNAL Abort trap: 6"_s},
            {u"runtime_message"_s, u"abort() called\nsnow ran out\ntwice"_s},
            {u"mac_uptime"_s, qint64(4200)},
            {u"report_os"_s, u"Debian 12 6.1"_s},
            {u"crashed_thread"_s, qint64(1)},
            {u"crashed_thread_name"_s, u"snow"_s},
            {u"frames"_s, u"libc.so.6+0xff abort+10\nNivola+0x1000"_s},
            {u"exception_frames"_s, u"Nivola+0x20 throwSnow"_s},
        }));
}

TEST_F(CrashReportReaderTest, AReportThatIsNotHeaderAndBodyIsKeptAsText)
{
    // One content has no second line, one has a body that is valid JSON but no object, and one a
    // body that is no JSON. All three keep the full text, header included.
    for (const QByteArray& content :
        {QByteArray("just one line"), QByteArray("{\"header\":1}\n[1, 2]"), QByteArray("{\"header\":1}\nnot json")}) {
        write(u"Nivola-text.ips"_s, content, launched.addSecs(5));
        const std::optional<QVariantMap> report = read();
        ASSERT_TRUE(report);
        EXPECT_EQ(report->keys(), (QStringList{u"report"_s, u"report_at"_s, u"report_text"_s})) << content.data();
        EXPECT_EQ(report->value(u"report_text"_s), QString::fromUtf8(content));
    }
    // Replaces the file of the loop above; of its 7000 characters the first 6000 are the most that
    // is kept.
    write(u"Nivola-text.ips"_s, QByteArray(7000, 'x'), launched.addSecs(5));
    EXPECT_EQ(read()->value(u"report_text"_s).toString().size(), 6000);
}

TEST_F(CrashReportReaderTest, FindsTheCrashedThreadAndLeavesOutWhatIsMissing)
{
    struct Case {
        const char* name;
        Json body;
        QVariantMap expected; // besides "report" and "report_at"
    };
    const Json threeThreads = Json::array({{{"name", "a"}}, {{"name", "b"}, {"triggered", true}}, {{"name", "c"}}});
    // An explicit faultingThread outranks a triggered one: 7 lies outside the indexes 0 to 2, and
    // the thread marked as triggered is not used instead. A thread without frames still gives an
    // empty "frames". An empty termination object gives an empty text, but a termination of
    // another type gives no key. Two missing parts of the system version leave just the space
    // between them.
    const Case cases[] = {
        {"triggered thread", {{"threads", threeThreads}},
            {{u"crashed_thread"_s, qint64(1)}, {u"crashed_thread_name"_s, u"b"_s}, {u"frames"_s, QString()}}},
        {"faulting thread outside the list", {{"threads", threeThreads}, {"faultingThread", 7}}, {}},
        {"first thread by default", {{"threads", Json::array({Json::object()})}},
            {{u"crashed_thread"_s, qint64(0)}, {u"frames"_s, QString()}}},
        {"termination of two values", {{"termination", {{"namespace", "SIGNAL"}, {"indicator", "Trace/BPT trap: 5"}}}},
            {{u"termination"_s, u"SIGNAL Trace/BPT trap: 5"_s}}},
        {"empty termination", {{"termination", Json::object()}}, {{u"termination"_s, QString()}}},
        {"termination not an object", {{"termination", "killed"}}, {}},
        {"system without train and build", {{"osVersion", Json::object()}}, {{u"report_os"_s, u" "_s}}},
        {"runtime messages of other shapes", {{"asi", {{"a", "text"}, {"b", {1}}}}},
            {{u"runtime_message"_s, QString()}}},
    };
    // Each case overwrites the same file, so read() finds a single candidate. The two keys that
    // every report has are removed to keep the expected maps short.
    for (const Case& c : cases) {
        writeReport(u"Nivola-case.ips"_s, c.body, launched.addSecs(5));
        std::optional<QVariantMap> report = read();
        ASSERT_TRUE(report) << c.name;
        report->remove(u"report"_s);
        report->remove(u"report_at"_s);
        EXPECT_EQ(*report, c.expected) << c.name;
    }
}

TEST_F(CrashReportReaderTest, CutsLongRuntimeMessages)
{
    // 1500 letters go in and 1000 come out, a tighter limit than the one for a report kept as
    // text.
    writeReport(u"Nivola-long.ips"_s, {{"asi", {{"a", {std::string(1500, 'm')}}}}}, launched.addSecs(5));
    EXPECT_EQ(read()->value(u"runtime_message"_s).toString().size(), 1000);
}

TEST(CrashReportFrames, FormatsEachFrameAsImageOffsetAndSymbol)
{
    // The second image has no name on purpose. It prints as "?", just like an index beyond the two
    // entries or a frame with no index at all.
    const Json images = Json::array({{{"name", "libsystem_kernel.dylib"}}, {{"id", 3}}});
    EXPECT_EQ(Crashes::frameLine(frame(0, 255, "__pthread_kill", 10), images),
        u"libsystem_kernel.dylib+0xff __pthread_kill+10"_s);
    EXPECT_EQ(Crashes::frameLine(Json::object(), images), u"?+0x0"_s);
    EXPECT_EQ(Crashes::frameLine(frame(1, 16), images), u"?+0x10"_s) << "an image without a name";
    EXPECT_EQ(Crashes::frameLine(frame(5, 16, "main"), images), u"?+0x10 main"_s) << "an index outside the table";

    Json hundred = Json::array();
    for (int i = 0; i < 100; ++i)
        hundred.push_back(frame(0, i));
    // Of the 100 frames 40 lines remain, so a very deep stack cannot fill the event.
    EXPECT_EQ(Crashes::framesText(hundred, images).split(u'\n').size(), 40);
    EXPECT_EQ(Crashes::framesText(Json::array(), images), QString());
}

} // namespace
} // namespace nivola::test
