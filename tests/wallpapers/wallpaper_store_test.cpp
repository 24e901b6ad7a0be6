/*
 * Follows a WallpaperStore from the catalogue request to files on disk: what it fetches and in
 * which order, how it treats wrong, slow or oversized files, and when a waiting choice is set. A
 * test first puts listings, answers and limits in place, then calls start and lets waitUntil run
 * the real network traffic. The store's own pauses pass when the test advances the manual clock.
 * The results are read from the server's request log, the recording setter, the kept events and
 * the folder itself.
 */
#include "support/layer.h"
#include "wallpapers/stored_checksums.h"
#include "wallpapers/wallpaper_store.h"

#include "core/json_record.h"
#include "network/network_fixtures.h"
#include "network/request_runner.h"
#include "network/transfer_error.h"
#include "support/http_server.h"
#include "support/manual_clock.h"
#include "support/qt_printers.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace nivola::test {
namespace {

using namespace Qt::StringLiterals;

// Gives the sum as lower-case hex, the form used both in the listings and in StoredChecksums.
QString sumOf(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The desktop picture setter as the store sees it: the files a choice needs are the plain
// picture, unless the test says otherwise; it records what it is asked to set.
class RecordingSetter final : public WallpaperStore::Setter {
public:
    // The defaulted comparison lets a test compare the whole list of calls at once.
    struct Set {
        QString paper, variant, how;
        std::optional<QString> screen;
        bool operator==(const Set&) const = default;
    };

    std::vector<QString> filesNeeded(const QString& variant, const Paper& paper) const override
    {
        return needs ? needs(variant, paper) : std::vector<QString>{paper.picture};
    }
    // The set starts empty, so a test that names a screen has to add it first for the store to
    // find it.
    bool hasScreen(const QString& screen) const override { return screens.contains(screen); }
    bool set(
        const Paper& paper, const QString& variant, const QString& how, const std::optional<QString>& screen) override
    {
        // The call is recorded before the result is given, so a set that fails still counts as a
        // call.
        sets.push_back({paper.id, variant, how, screen});
        return setWorks;
    }
    void repair() override { ++repairs; }

    // Left empty, it means the plain picture alone.
    std::function<std::vector<QString>(const QString&, const Paper&)> needs;
    std::set<QString> screens;
    bool setWorks = true;
    std::vector<Set> sets;
    int repairs = 0;
};

// The store on a real HTTP server of 127.0.0.1 that serves the catalogue and the files, with a
// clock the test steps, a Wallpapers folder of its own and a folder of what ships with the program.
class WallpaperStoreTest : public ::testing::Test {
protected:
    // Makes the folder of shipped files. The Wallpapers folder is not made here: write() creates
    // it for the tests that put a file there beforehand.
    WallpaperStoreTest()
        : m_fixture(m_clock)
    {
        QDir().mkpath(shipped());
    }

    QString folder() const { return m_root.filePath(u"Nivola/Wallpapers"_s); }
    QString shipped() const { return m_root.filePath(u"shipped"_s); }
    // Lies beside the Wallpapers folder, not in it, so listings of that folder show wallpaper
    // files alone. The store is handed the folder and not this path.
    QString cachedList() const { return m_root.filePath(u"Nivola/wallpapers.json"_s); }

    // Serves `bytes` under /files/`path` and gives the listing of a file `name` with them.
    core::Json file(const QString& name, const QByteArray& bytes, const QString& path = {})
    {
        // Calling this also sets the server's answer for the path. A test that wants a wrong or
        // slow answer must therefore call respond after it, or the good bytes would take its
        // place.
        const QString served = u"/files/"_s + (path.isEmpty() ? name : path);
        m_server.respond(served.toUtf8(), {200, bytes});
        return {{"name", name.toStdString()}, {"url", m_server.url(served).toString().toStdString()},
            {"size", bytes.size()}, {"sha256", sumOf(bytes).toStdString()}};
    }

    static core::Json entry(const char* id, core::Json files, const char* weather = "snow")
    {
        // A braced list of pairs that start with a string becomes a JSON object, here and in
        // catalogue() below.
        return {{"id", id}, {"weather", weather}, {"files", std::move(files)}};
    }

    static QByteArray catalogue(const std::vector<core::Json>& entries)
    {
        return QByteArray::fromStdString(core::Json{{"wallpapers", entries}}.dump());
    }

    void serveCatalogue(const QByteArray& body, int status = 200)
    {
        m_server.respond("/api/wallpapers", {status, body});
    }

    static void write(const QString& path, const QByteArray& bytes)
    {
        // Makes the parent folders first, since QFile::open does not create them.
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    // A file that cannot be opened reads as empty, so a comparison with non-empty bytes also shows
    // that the file exists.
    static QByteArray read(const QString& path)
    {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    // Builds the store on first use and returns the same one afterwards. Limits, and lists that
    // must be there from the beginning, have to be in place before the first call, which is often
    // the one that attaches a QSignalSpy.
    WallpaperStore& store()
    {
        if (!m_store) {
            m_store = std::make_unique<WallpaperStore>(
                WallpaperStore::Services{m_runner, m_fixture.defaults, m_clock, m_fixture.events, m_setter,
                    QSslConfiguration::defaultConfiguration(), m_limits},
                WallpaperStore::Places{folder(), shipped()});
        }
        return *m_store;
    }

    // The id must be in a list the store has taken by now: either one cached on disk before the
    // store was built, or the served one once a file request shows that it has arrived.
    const Paper& paper(const QString& id)
    {
        const auto& papers = store().papers();
        const auto found = std::find_if(papers.begin(), papers.end(), [&](const Paper& p) { return p.id == id; });
        EXPECT_NE(found, papers.end()) << id.toStdString();
        return *found;
    }

    // The files the server was asked for, in order.
    std::vector<QString> fileRequests() const
    {
        std::vector<QString> names;
        for (const HttpServer::Request& request : m_server.requests()) {
            if (request.path().startsWith("/files/"))
                names.push_back(QString::fromUtf8(request.path().mid(7)));
        }
        return names;
    }

    std::size_t catalogueRequests() const
    {
        return std::size_t(std::count_if(m_server.requests().begin(), m_server.requests().end(),
            [](const HttpServer::Request& request) { return request.path() == "/api/wallpapers"; }));
    }

    std::vector<KeptEvents::Event> events(const QString& name) const
    {
        std::vector<KeptEvents::Event> named;
        for (const KeptEvents::Event& event : m_fixture.events.events()) {
            if (event.name == name)
                named.push_back(event);
        }
        return named;
    }

    // The runner waits on the clock: after a failure or with nothing left to fetch.
    bool waitsOnTheClock() const { return m_clock.pending() == 1; }

    // Members are built in this order and destroyed in reverse. The clock must precede the fixture
    // and the runner that take it, and the store stays last so that it goes first, while
    // everything handed to it still exists.
    ManualClock m_clock;
    EventsFixture m_fixture;
    QTemporaryDir m_root;
    HttpServer m_server;
    RequestRunner m_runner{{m_server.base(), std::nullopt}, m_clock, m_fixture.events};
    RecordingSetter m_setter;
    WallpaperStore::Limits m_limits;
    std::unique_ptr<WallpaperStore> m_store;
};

// What the server answers to the catalogue, and whether the store takes it.
struct Reply {
    // The body is made from the good catalogue, so a case can pass it on, damage it or ignore it.
    const char* name;
    int status;
    std::function<QByteArray(const QByteArray& good)> body;
    bool accepted;
};

void PrintTo(const Reply& reply, std::ostream* out)
{
    *out << reply.name;
}

// The fixture is a testing::Test already, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class RefreshTest : public WallpaperStoreTest, public ::testing::WithParamInterface<Reply> { };

TEST_P(RefreshTest, OnlyAGoodNonEmptyListWithStatus200ReplacesTheCachedOne)
{
    const Reply& reply = GetParam();
    write(QDir(shipped()).filePath(u"wallpapers.json"_s),
        catalogue({entry("old", {{"picture", file(u"old.jpg"_s, "old picture")}})}));
    // This list and the good one below differ only in lake's picture, so the name of the second
    // file fetched tells which of them the store works from.
    const QByteArray cached = catalogue({entry("lake", {{"picture", file(u"lake.jpg"_s, "lake picture")}}, "rain")});
    write(cachedList(), cached);
    const QByteArray good = catalogue({entry("lake", {{"picture", file(u"new-lake.jpg"_s, "new lake")}}, "rain")});
    serveCatalogue(reply.body(good), reply.status);
    QSignalSpy changed(&store(), &WallpaperStore::changed);
    // Before start the store already offers two papers, one from the shipped list and one from the
    // cached list, without asking the server.
    ASSERT_EQ(store().papers().size(), 2u);

    store().start(true);
    ASSERT_TRUE(waitUntil([&] { return store().landed() == 2; }));

    EXPECT_EQ(fileRequests().at(0), u"old.jpg"_s) << "the shipped wallpapers come first";
    EXPECT_EQ(fileRequests().at(1), reply.accepted ? u"new-lake.jpg"_s : u"lake.jpg"_s);
    EXPECT_EQ(changed.size(), reply.accepted ? 1 : 0);
    // The cached list must hold the served bytes exactly, or its old bytes when the reply is
    // refused.
    EXPECT_EQ(read(cachedList()), reply.accepted ? good : cached);
    ASSERT_EQ(store().entries().size(), 2u);
    EXPECT_EQ(store().entries()[1].files.at(u"picture"_s).name, reply.accepted ? u"new-lake.jpg"_s : u"lake.jpg"_s);
    EXPECT_EQ(store().papers()[1].picture, QDir(folder()).filePath(fileRequests().at(1)));
    EXPECT_EQ(m_setter.repairs, 2) << "after each file that landed";
    const auto reports = events(u"wallpapers downloaded"_s);
    ASSERT_EQ(reports.size(), 1u);
    // The clock is never advanced here, so the seconds are 0, and a few bytes round to 0
    // megabytes. first_run is the value given to start.
    EXPECT_EQ(reports[0].properties,
        (QVariantMap{
            {u"files"_s, 2}, {u"megabytes"_s, 0}, {u"seconds"_s, 0}, {u"failures"_s, 0}, {u"first_run"_s, true}}));
    EXPECT_TRUE(waitsOnTheClock());
}

// A good body is not enough: with status 201 it is refused like the one with 500. An empty list
// decodes, yet must not replace the cached one.
INSTANTIATE_TEST_SUITE_P(Replies, RefreshTest,
    ::testing::Values(Reply{"good", 200, [](const QByteArray& good) { return good; }, true},
        Reply{"status201", 201, [](const QByteArray& good) { return good; }, false},
        Reply{"status500", 500, [](const QByteArray& good) { return good; }, false},
        Reply{"emptyList", 200, [](const QByteArray&) { return QByteArray(R"({"wallpapers": []})"); }, false},
        Reply{"entryWithoutFiles", 200,
            [](const QByteArray& good) {
                // Adds an entry without files behind the good lake, which must cost the whole list
                // its place.
                auto json = core::Json::parse(good.toStdString());
                json["wallpapers"].push_back({{"id", "bare"}, {"weather", "snow"}});
                return QByteArray::fromStdString(json.dump());
            },
            false},
        Reply{"notJson", 200, [](const QByteArray&) { return QByteArray("<html>wallpapers</html>"); }, false}));

TEST_F(WallpaperStoreTest, InstalledFilesAreCopiedWithoutTheServerUnlessTheyAreNotTheFilesListed)
{
    // Both files are installed, but the bytes of rain.jpg do not match the sum in the catalogue,
    // so that one has to come from the server.
    write(QDir(shipped()).filePath(u"snow.jpg"_s), "snow picture");
    write(QDir(shipped()).filePath(u"rain.jpg"_s), "an older rain picture");
    serveCatalogue(catalogue({entry("snow", {{"picture", file(u"snow.jpg"_s, "snow picture")}}),
        entry("rain", {{"picture", file(u"rain.jpg"_s, "rain picture")}}, "rain")}));

    store().start(false);
    ASSERT_TRUE(waitUntil([&] { return store().landed() == 2; }));

    EXPECT_EQ(fileRequests(), std::vector<QString>{u"rain.jpg"_s}) << "only the one installed wrong";
    EXPECT_EQ(read(QDir(folder()).filePath(u"snow.jpg"_s)), "snow picture");
    EXPECT_EQ(read(QDir(folder()).filePath(u"rain.jpg"_s)), "rain picture");
    // A copied file gets its sum stored just as a downloaded one does.
    EXPECT_EQ(StoredChecksums::read(m_fixture.defaults).at(u"snow.jpg"_s), sumOf("snow picture"));
}

TEST_F(WallpaperStoreTest, PreviewsComeFirstThenPlainPicturesThenDayLongOnesAndGoodFilesStay)
{
    const QByteArray present = "the day-long picture, here already";
    write(QDir(folder()).filePath(u"snow-day.heic"_s), present);
    // The shipped preview is enough for lake although its bytes and ending differ from the listed
    // one: lake-preview.jpg never shows up among the requests.
    write(QDir(shipped()).filePath(u"preview-lake.heic"_s), "shipped preview");
    core::Json snow = file(u"snow.jpg"_s, "snow picture");
    snow["preview"] = file(u"ignored"_s, "snow preview", u"preview-snow.jpg"_s);
    // Previews are listed without a name, so the one that file() adds is taken out again.
    snow["preview"].erase("name");
    core::Json lake = file(u"lake.jpg"_s, "lake picture");
    lake["preview"] = file(u"ignored"_s, "lake preview", u"lake-preview.jpg"_s);
    lake["preview"].erase("name");
    // The day-long files stand first in snow's entry, so the order expected below cannot come from
    // the order of the listing. The video is listed too but is not among the requests.
    serveCatalogue(catalogue(
        {entry("snow",
             {{"daylong", file(u"snow-day.heic"_s, present)},
                 {"normalDaylong", file(u"snow-normal-day.heic"_s, "normal day-long")}, {"picture", snow},
                 {"normalPicture", file(u"snow-normal.jpg"_s, "normal")}, {"video", file(u"snow.mov"_s, "a video")}}),
            entry("lake", {{"picture", lake}}, "rain")}));

    store().start(false);
    // The five are snow's preview, three plain pictures and the normal day-long one.
    // snow-day.heic, here from the start, does not count as landed.
    ASSERT_TRUE(waitUntil([&] { return store().landed() == 5; }));

    EXPECT_EQ(fileRequests(),
        (std::vector<QString>{
            u"preview-snow.jpg"_s, u"snow.jpg"_s, u"snow-normal.jpg"_s, u"lake.jpg"_s, u"snow-normal-day.heic"_s}));
    EXPECT_EQ(read(QDir(folder()).filePath(u"preview-snow.jpg"_s)), "snow preview");
    const std::map<QString, QString> stored = StoredChecksums::read(m_fixture.defaults);
    EXPECT_EQ(stored.at(u"snow-day.heic"_s), sumOf(present)) << "hashed once, then trusted";
    EXPECT_EQ(stored.at(u"preview-snow.jpg"_s), sumOf("snow preview"));
    // The five that landed and the day-long picture that was there already.
    EXPECT_EQ(stored.size(), 6u);
}

TEST_F(WallpaperStoreTest, FailuresWaitFiveSecondsThreeTimesLongerEachTimeUpToTenMinutes)
{
    serveCatalogue(catalogue({entry("snow", {{"picture", file(u"snow.jpg"_s, "snow picture")}})}));
    m_server.respond("/files/snow.jpg", {404, "not here"});

    store().start(false);
    // Each wait is three times the last: 5, 15, 45, 135, 405. The next would be 1215 and is held
    // at 600.
    const double waits[] = {5, 15, 45, 135, 405, 600, 600};
    std::size_t attempt = 0;
    for (const double wait : waits) {
        ++attempt;
        // Both conditions are needed: the server logs a request before the store has dealt with
        // the answer, and only the pending timer shows that the failure has been handled.
        ASSERT_TRUE(waitUntil([&] { return fileRequests().size() == attempt && waitsOnTheClock(); })) << attempt;
        // Hidden files are listed as well, so a partial download under a dotted name would be
        // noticed.
        EXPECT_TRUE(QDir(folder()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "nothing left behind";
        const double step = wait <= 60 ? 1 : 5;
        // Goes to just short of the wait, where the timer must still be pending, then over the
        // last step. For 135 s that is 130 and then 5.
        m_clock.advance(wait - step);
        EXPECT_TRUE(waitsOnTheClock()) << "still waiting after " << wait - step << " s";
        m_clock.advance(step);
        EXPECT_FALSE(waitsOnTheClock()) << "trying again after " << wait << " s";
    }

    const auto failed = events(u"wallpaper download failed"_s);
    ASSERT_EQ(failed.size(), 3u) << "only the first three of a batch";
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(failed[i].properties.value(u"file"_s), u"snow.jpg"_s);
        EXPECT_EQ(failed[i].properties.value(u"code"_s), int(UrlError::badServerResponse));
        EXPECT_EQ(failed[i].properties.value(u"attempt"_s), i + 1);
    }

    // The eighth attempt succeeds: the batch counts every failure and the seconds it took.
    m_server.respond("/files/snow.jpg", {200, "snow picture"});
    ASSERT_TRUE(waitUntil([&] { return store().landed() == 1; }));
    const auto reports = events(u"wallpapers downloaded"_s);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].properties.value(u"failures"_s), 7);
    // The sum of the waits: 5 + 15 + 45 + 135 + 405 + 600 + 600 = 1805. The clock moves only when
    // the test advances it, so the download itself adds nothing.
    EXPECT_EQ(reports[0].properties.value(u"seconds"_s), 1805);
    EXPECT_EQ(read(QDir(folder()).filePath(u"snow.jpg"_s)), "snow picture");
}

// What the server sends for a file listed anew, and the failure it makes, if any.
struct Delivery {
    // The response is made from the running server because a redirect needs that server's own
    // address, which is not known when the table is written.
    const char* name;
    std::function<HttpServer::Response(const HttpServer&)> response;
    std::optional<QString> failure; // nothing: the new file lands
};

void PrintTo(const Delivery& delivery, std::ostream* out)
{
    *out << delivery.name;
}

class DeliveryTest : public WallpaperStoreTest, public ::testing::WithParamInterface<Delivery> { };

TEST_P(DeliveryTest, AnOlderFileIsReplacedOnlyByTheOneListed)
{
    // Both texts are 16 bytes long, so the size cannot tell the old file from the listed one; the
    // sum has to.
    const QByteArray older = "last year's snow";
    const QByteArray newer = "this year's snow";
    write(QDir(folder()).filePath(u"snow.jpg"_s), older);
    serveCatalogue(catalogue({entry("snow", {{"picture", file(u"snow.jpg"_s, newer)}})}));
    // Called for its side effect: it serves the right bytes at the address that one of the
    // redirects leads to.
    file(u"moved.jpg"_s, newer);
    // Must follow file(), which has just set the good answer for the same path.
    m_server.respond("/files/snow.jpg", GetParam().response(m_server));

    store().start(false);
    // Ends on either outcome, so a case that goes the wrong way fails in the checks below and not
    // by running out of time.
    ASSERT_TRUE(waitUntil([&] { return store().landed() == 1 || !events(u"wallpaper download failed"_s).empty(); }));

    const auto failed = events(u"wallpaper download failed"_s);
    EXPECT_EQ(failed.empty() ? std::optional<QString>() : failed[0].properties.value(u"error"_s).toString(),
        GetParam().failure);
    // On failure the older file must survive whole, so new bytes may not be written over it before
    // they have been checked.
    EXPECT_EQ(read(QDir(folder()).filePath(u"snow.jpg"_s)), GetParam().failure ? older : newer);
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList{u"snow.jpg"_s});
}

const QString wrongFile = u"The downloaded file isn't the right one"_s;

INSTANTIATE_TEST_SUITE_P(Downloads, DeliveryTest,
    ::testing::Values(Delivery{"otherContent",
                          [](const HttpServer&) {
                              // As long as the listed file, 16 bytes, so only the sum gives it
                              // away.
                              return HttpServer::Response{200, "this year's rain"};
                          },
                          wrongFile},
        Delivery{"shorter",
            [](const HttpServer&) {
                // Sends 9 of the 16 listed bytes in a reply that is complete in itself, so the
                // transfer ends without an error.
                return HttpServer::Response{200, "this year"};
            },
            wrongFile},
        Delivery{"endless",
            [](const HttpServer&) {
                // The header gives no length and the body never ends, so the store has to stop by
                // itself and count the file as wrong.
                return HttpServer::Response::endless("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
            },
            wrongFile},
        Delivery{"redirectOnThisComputer",
            [](const HttpServer& server) {
                // The target is plain HTTP too, but on this computer, so the redirect is followed
                // and the file lands.
                return HttpServer::Response{302, {}, {{"Location", server.url(u"/files/moved.jpg"_s).toEncoded()}}};
            },
            std::nullopt},
        Delivery{"redirectToPlainHttpElsewhere",
            [](const HttpServer&) {
                // The address belongs to a range reserved for documentation, so no real host is
                // meant by it.
                return HttpServer::Response{302, {}, {{"Location", "http://192.0.2.1/snow.jpg"}}};
            },
            u"The file's address led away from HTTPS."_s}));

TEST_F(WallpaperStoreTest, AFileThatTricklesInGoesBehindTheOthersWhenItsTimeIsUp)
{
    // At a byte every 50 ms the 4000 bytes would take 200 s, far beyond the deadline these limits
    // leave. They are set before the first call of store(), which hands them over.
    m_limits.leastDeadline = 1;
    m_limits.slowestRate = 1e9;
    const QByteArray slow(4000, 's');
    serveCatalogue(catalogue(
        {entry("a", {{"picture", file(u"a.jpg"_s, slow)}}), entry("b", {{"picture", file(u"b.jpg"_s, "picture b")}}),
            entry("c", {{"picture", file(u"c.jpg"_s, "picture c")}})}));
    // A byte every 50 ms: Qt's own time-out, which any byte resets, never ends it.
    m_server.respond("/files/a.jpg", HttpServer::Response::dripping(slow, 50));
    QSignalSpy went(&store(), &WallpaperStore::went);
    store().start(false);
    // A request for a.jpg means the catalogue has been taken, so paper() can find its entry, and
    // the choice is made while that file is still coming.
    ASSERT_TRUE(waitUntil([&] { return fileRequests().size() == 1; }));
    ASSERT_TRUE(store().request(paper(u"a"_s), u"a"_s, u"tile"_s, std::nullopt));

    ASSERT_TRUE(waitUntil([&] { return !events(u"wallpaper download failed"_s).empty() && waitsOnTheClock(); }));
    const auto failed = events(u"wallpaper download failed"_s);
    EXPECT_EQ(failed[0].properties.value(u"file"_s), u"a.jpg"_s);
    EXPECT_EQ(failed[0].properties.value(u"code"_s), int(UrlError::timedOut));
    EXPECT_TRUE(QDir(folder()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "nothing left behind";

    // Even the file the user waits for lets the others come first.
    m_clock.advance(WallpaperStore::firstWait);
    ASSERT_TRUE(waitUntil([&] { return store().landed() == 2; }));
    EXPECT_EQ(read(QDir(folder()).filePath(u"c.jpg"_s)), "picture c");
    ASSERT_TRUE(waitUntil([&] { return fileRequests().size() == 4; }));
    // a.jpg is tried again only after b and c, although the user's choice waits for it; that
    // choice is kept and went stays silent.
    EXPECT_EQ(fileRequests(), (std::vector<QString>{u"a.jpg"_s, u"b.jpg"_s, u"c.jpg"_s, u"a.jpg"_s}));
    EXPECT_TRUE(store().waiting().has_value());
    EXPECT_TRUE(went.isEmpty());
}

TEST_F(WallpaperStoreTest, UnaskedDownloadsStayWithinTheLargestFileAndTheFoldersBound)
{
    // With pieces of 80 bytes, the file present and two more make 240, within the folder's 250; a
    // third would make 320. huge.jpg is 101 bytes, one above the limit for a file.
    m_limits.largestFile = 100;
    m_limits.largestFolder = 250;
    const QByteArray piece(80, 'p');
    write(QDir(folder()).filePath(u"here.jpg"_s), piece);
    serveCatalogue(catalogue({entry("here", {{"picture", file(u"here.jpg"_s, piece)}}),
        entry("huge", {{"picture", file(u"huge.jpg"_s, QByteArray(101, 'h'))}}),
        entry("one", {{"picture", file(u"one.jpg"_s, piece)}}), entry("two", {{"picture", file(u"two.jpg"_s, piece)}}),
        entry("three", {{"picture", file(u"three.jpg"_s, piece)}})}));

    store().start(false);
    ASSERT_TRUE(waitUntil([&] { return store().landed() == 2 && waitsOnTheClock(); }));
    EXPECT_EQ(fileRequests(), (std::vector<QString>{u"one.jpg"_s, u"two.jpg"_s}))
        << "the file present counts against the folder; the one listed too large is never fetched";

    // A choice the user waits for comes whatever the folder holds, but never a file too large.
    ASSERT_TRUE(store().request(paper(u"three"_s), u"three"_s, u"tile"_s, std::nullopt));
    // The request alone starts nothing while the runner pauses; it takes this step of the clock
    // for the runner to look again.
    m_clock.advance(WallpaperStore::idleStep);
    ASSERT_TRUE(waitUntil([&] { return store().landed() == 3; }));
    EXPECT_EQ(read(QDir(folder()).filePath(u"three.jpg"_s)), piece);
    // The request is accepted as one that waits, although the file is never fetched. The check
    // below gives the network a real second to prove it, with three requests as the count so far.
    EXPECT_TRUE(store().request(paper(u"huge"_s), u"huge"_s, u"tile"_s, std::nullopt));
    m_clock.advance(WallpaperStore::idleStep);
    EXPECT_FALSE(waitUntil([&] { return fileRequests().size() > 3; }, 1000));
}

TEST_F(WallpaperStoreTest, AFileThatComesWrongThreeTimesWaitsForACatalogueListingItAnew)
{
    const core::Json listed = file(u"snow.jpg"_s, "this year's snow", u"wrong/snow.jpg"_s);
    // The text has the length of the listed one but another sum, so each download completes and is
    // then refused.
    m_server.respond("/files/wrong/snow.jpg", {200, "this year's rain"});
    serveCatalogue(catalogue({entry("snow", {{"picture", listed}})}));

    store().start(false);
    // Three tries, each followed by the pause that a failure brings. The runner must be back on
    // the clock before it is advanced, or the step would be lost on a timer not yet set.
    for (const double wait : {5.0, 15.0, 45.0}) {
        const std::size_t tried = fileRequests().size() + 1;
        ASSERT_TRUE(waitUntil([&] { return fileRequests().size() == tried && waitsOnTheClock(); }));
        m_clock.advance(wait);
    }
    // Three hours on, it has not been fetched again.
    m_clock.advance(3 * 3600);
    EXPECT_TRUE(waitsOnTheClock());
    EXPECT_EQ(events(u"wallpaper download failed"_s).size(), 3u);

    // A catalogue listing it the same way leaves it out; the other files come.
    serveCatalogue(
        catalogue({entry("snow", {{"picture", listed}}), entry("lake", {{"picture", file(u"lake.jpg"_s, "lake")}})}));
    // With the three hours above this completes the four hours' pause, after which the catalogue
    // is asked for again.
    m_clock.advance(3600);
    ASSERT_TRUE(waitUntil([&] { return store().landed() == 1; }));
    // Three wrong tries of snow.jpg and one of lake.jpg: the same listing did not earn snow a
    // fourth.
    EXPECT_EQ(fileRequests().size(), 4u);

    // Listed with another sum, it is fetched again.
    serveCatalogue(catalogue({entry("snow", {{"picture", file(u"snow.jpg"_s, "this year's rain")}}),
        entry("lake", {{"picture", file(u"lake.jpg"_s, "lake")}})}));
    m_clock.advance(WallpaperStore::idleSeconds);
    ASSERT_TRUE(waitUntil([&] { return store().landed() == 2; }));
    EXPECT_EQ(read(QDir(folder()).filePath(u"snow.jpg"_s)), "this year's rain");
    // One at the start and one after each long pause. The retries in between work from the
    // catalogue already taken.
    EXPECT_EQ(catalogueRequests(), 3u);
}

TEST_F(WallpaperStoreTest, ARequestedWallpapersFilesComeFirstAndItIsSetOnceTheyHaveCome)
{
    serveCatalogue(catalogue({entry("a", {{"picture", file(u"a.jpg"_s, "picture a")}}),
        entry("b", {{"picture", file(u"b.jpg"_s, "picture b")}}),
        entry("c", {{"picture", file(u"c.jpg"_s, "picture c")}})}));
    // Holds the first download open, so the choice of c is made at a known moment, with a.jpg on
    // its way and b.jpg still to come.
    m_server.respond("/files/a.jpg", HttpServer::Response::heldBack({200, "picture a"}));
    QSignalSpy went(&store(), &WallpaperStore::went);

    store().start(false);
    ASSERT_TRUE(waitUntil([&] { return fileRequests().size() == 1; }));
    EXPECT_TRUE(store().request(paper(u"c"_s), u"c"_s, u"tile"_s, std::nullopt));
    ASSERT_TRUE(store().waiting().has_value());
    // Maps each file still needed to its listed size; "picture c" is 9 bytes.
    EXPECT_EQ(store().waiting()->files, (std::map<QString, qint64>{{u"c.jpg"_s, 9}}));
    EXPECT_EQ(store().waiting()->since, m_clock.wallNow());
    m_server.release();
    ASSERT_TRUE(waitUntil([&] { return store().landed() == 3; }));

    // c.jpg overtakes b.jpg, but the download already running is finished first and not dropped.
    EXPECT_EQ(fileRequests(), (std::vector<QString>{u"a.jpg"_s, u"c.jpg"_s, u"b.jpg"_s}));
    EXPECT_EQ(m_setter.sets, (std::vector<RecordingSetter::Set>{{u"c"_s, u"c"_s, u"tile"_s, std::nullopt}}));
    ASSERT_EQ(went.size(), 1);
    EXPECT_EQ(went[0][0].toString(), u"c"_s);
    EXPECT_FALSE(store().waiting().has_value());
    const auto waited = events(u"wallpaper download waited"_s);
    ASSERT_EQ(waited.size(), 1u);
    EXPECT_EQ(waited[0].properties, (QVariantMap{{u"wallpaper"_s, u"c"_s}, {u"seconds"_s, 0}}));

    // With its files there, a request is the caller's to set, and clears what waited.
    QFile::remove(QDir(folder()).filePath(u"b.jpg"_s));
    // True means that the store keeps the choice until its files come. False, as for a below,
    // means that the files are there and the caller sets the wallpaper.
    EXPECT_TRUE(store().request(paper(u"b"_s), u"b"_s, u"tile"_s, std::nullopt));
    EXPECT_FALSE(store().request(paper(u"a"_s), u"a"_s, u"tile"_s, std::nullopt));
    EXPECT_FALSE(store().waiting().has_value());

    // A request cuts the four hours' wait short: the runner looks again within 5 s.
    EXPECT_TRUE(store().request(paper(u"b"_s), u"b"_s, u"tile"_s, std::nullopt));
    m_clock.advance(WallpaperStore::idleStep);
    // landed counts on over the store's life: the three from before and b.jpg fetched a second
    // time. Looking again also asks for the catalogue anew, hence two requests for it.
    ASSERT_TRUE(waitUntil([&] { return store().landed() == 4; }));
    EXPECT_EQ(catalogueRequests(), 2u);
    ASSERT_EQ(went.size(), 2);
    EXPECT_EQ(went[1][0].toString(), u"b"_s);
}

// When the files of a waiting choice have come but it cannot be set.
struct Unset {
    // setCalls tells the two cases apart: whether the setter was asked and failed, or was not
    // asked at all.
    const char* name;
    std::optional<QString> screen;
    bool setWorks;
    std::size_t setCalls;
};

void PrintTo(const Unset& unset, std::ostream* out)
{
    *out << unset.name;
}

class UnsetTest : public WallpaperStoreTest, public ::testing::WithParamInterface<Unset> { };

TEST_P(UnsetTest, WentStaysSilentAndTheWaitIsStillReported)
{
    m_setter.screens = {u"left-screen"_s};
    m_setter.setWorks = GetParam().setWorks;
    const QByteArray list = catalogue({entry("snow", {{"picture", file(u"snow.jpg"_s, "snow")}})});
    // The cached list lets paper() find snow before start, so the choice is already waiting when
    // the first download begins.
    write(cachedList(), list);
    serveCatalogue(list);
    QSignalSpy went(&store(), &WallpaperStore::went);

    EXPECT_TRUE(store().request(paper(u"snow"_s), u"snow"_s, u"tile"_s, GetParam().screen));
    store().start(false);
    ASSERT_TRUE(waitUntil([&] { return store().landed() == 1; }));

    EXPECT_EQ(m_setter.sets.size(), GetParam().setCalls);
    EXPECT_EQ(went.size(), 0);
    // The choice is dropped after one attempt and does not stay to be tried again.
    EXPECT_FALSE(store().waiting().has_value());
    EXPECT_EQ(events(u"wallpaper download waited"_s).size(), 1u);
    EXPECT_EQ(m_setter.repairs, 1);
}

// left-screen is connected but setting fails, so there is one call. right-screen is not among the
// setter's screens, so set is not called, though setWorks is true.
INSTANTIATE_TEST_SUITE_P(Choices, UnsetTest,
    ::testing::Values(Unset{"setFails", u"left-screen"_s, false, 1}, Unset{"screenGone", u"right-screen"_s, true, 0}));

TEST_F(WallpaperStoreTest, TheFractionCountsTheWaitingFilesBytesAndTheOneComing)
{
    // The three files of night are 10 000, 20 000 and 70 000 bytes, 100 000 together, which makes
    // the fractions easy to read.
    const QByteArray last(70'000, 'n');
    const QByteArray list = catalogue({entry("dawn", {{"picture", file(u"dawn.jpg"_s, "dawn")}}),
        entry("night",
            {{"picture", file(u"night.jpg"_s, QByteArray(10'000, 'p'))},
                {"normalPicture", file(u"night-normal.jpg"_s, QByteArray(20'000, 'q'))},
                {"daylong", file(u"night-day.heic"_s, last)}})});
    write(cachedList(), list);
    serveCatalogue(list);
    // The header promises 70 000 bytes, half of them are sent, and then the connection stays open,
    // so the fraction stops at a fixed value.
    m_server.respond("/files/night-day.heic",
        HttpServer::Response::hanging("HTTP/1.1 200 OK\r\nContent-Length: 70000\r\n\r\n" + last.left(35'000)));
    // Makes the choice need three files, not the plain picture alone. It reads both optional paths
    // without a check, so it suits only papers listed with both files.
    m_setter.needs = [](const QString&, const Paper& paper) {
        return std::vector<QString>{paper.picture, *paper.normalPicture, *paper.daylong};
    };

    EXPECT_TRUE(store().request(paper(u"night"_s), u"night-day"_s, u"tile"_s, std::nullopt));
    EXPECT_EQ(store().fraction(), 0.0);
    store().start(false);

    // The bytes arrive in pieces, so the fraction climbs from 0.30 once two files are in. The
    // bound just below 0.65 waits for the last piece: (10 000 + 20 000 + 35 000) / 100 000.
    ASSERT_TRUE(waitUntil([&] { return store().fraction() > 0.649; })) << store().fraction();
    EXPECT_DOUBLE_EQ(store().fraction(), 0.65);
    // dawn is listed first, yet dawn.jpg is not requested while the choice waits for night's
    // files.
    EXPECT_EQ(fileRequests(), (std::vector<QString>{u"night.jpg"_s, u"night-normal.jpg"_s, u"night-day.heic"_s}))
        << "the plan puts the waiting choice's files first";
    EXPECT_EQ(store().landed(), 2);
    EXPECT_TRUE(store().waiting().has_value());
}

} // namespace
} // namespace nivola::test
