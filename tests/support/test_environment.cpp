#include "support/test_environment.h"

#include "support/layer.h"
#include "support/x11_tools.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QPoint>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <unistd.h>

namespace nivola::test {

namespace {

bool listingOnly(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return true;
    }
    return false;
}

// The `id` of ctest's allocation "id:<id>,slots:<n>" of a desktop session; empty without one.
QString allocatedSession()
{
    const QString allocation = qEnvironmentVariable("CTEST_RESOURCE_GROUP_0_DESKTOP");
    for (const QString& field : allocation.split(u',')) {
        if (field.startsWith(QLatin1String("id:")))
            return field.mid(3);
    }
    return {};
}

// The variables the running desktop session wrote down, by name; nothing without a session.
std::optional<std::map<QByteArray, QByteArray>> sessionVariables()
{
    QFile env(desktopSessionState() + QLatin1String("/env"));
    if (!env.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::map<QByteArray, QByteArray> variables;
    while (!env.atEnd()) {
        const QByteArray line = env.readLine().trimmed();
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            variables[line.left(equals)] = line.mid(equals + 1);
    }
    return variables;
}

// Takes DISPLAY, the session bus and the renderer's settings from the running desktop session.
bool joinDesktopSession()
{
    const auto variables = sessionVariables();
    if (!variables) {
        std::fprintf(stderr, "no desktop session at %s: run scripts/desktop-session start first\n",
            qPrintable(desktopSessionState()));
        return false;
    }
    for (const auto& [name, value] : *variables) {
        // The session's own folders stay the session's: each test run keeps private ones.
        if (!name.startsWith("XDG_"))
            qputenv(name.constData(), value);
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
}

// What xdotool says of a window: its "X", "Y", "WIDTH" and "HEIGHT".
std::map<QString, int> windowGeometry(const QString& id)
{
    QByteArray said;
    runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id}, &said);
    std::map<QString, int> values;
    for (const QByteArray& line : said.split('\n')) {
        const QList<QByteArray> pair = line.split('=');
        if (pair.size() == 2)
            values[QString::fromLatin1(pair[0])] = pair[1].toInt();
    }
    return values;
}

void xdotool(const QStringList& arguments)
{
    runTool(QStringLiteral("xdotool"), arguments);
}

// Puts the session's terminals back where the session placed them (its "terminals" file): a
// test before may have moved or resized them, and what one test leaves is no other's start.
void putTerminalsBack()
{
    QFile places(desktopSessionState() + QLatin1String("/terminals"));
    if (!places.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray& line : places.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() != 5)
            continue;
        const QString title = QString::fromLatin1(fields[0]);
        const int x = fields[1].toInt();
        const int y = fields[2].toInt();
        QByteArray found;
        runTool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"), u'^' + title + u'$'},
            &found);
        const QString id = QString::fromLatin1(found.split('\n').value(0)).trimmed();
        if (id.isEmpty())
            continue;
        std::map<QString, int> now = windowGeometry(id);
        if (now[QStringLiteral("WIDTH")] != fields[3].toInt() || now[QStringLiteral("HEIGHT")] != fields[4].toInt())
            xdotool({QStringLiteral("windowsize"), QStringLiteral("--sync"), id, QString::fromLatin1(fields[3]),
                QString::fromLatin1(fields[4])});
        // A move places the frame, the reading tells the window inside it: a second move makes
        // up the difference.
        const auto offset = [&] {
            now = windowGeometry(id);
            return QPoint(now[QStringLiteral("X")] - x, now[QStringLiteral("Y")] - y);
        };
        if (offset().isNull())
            continue;
        xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), id, QString::number(x), QString::number(y)});
        if (const QPoint off = offset(); !off.isNull()) {
            xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), id, QString::number(x - off.x()),
                QString::number(y - off.y())});
        }
    }
}

// The case running now, for the message of one that runs out of time.
char g_runningCase[512] = {};

void caseTimedOut(int /*signal*/)
{
    // Only what is safe in a signal handler: write, then end as a crash does.
    constexpr char says[] = "\ntest case ran out of time: ";
    (void)!write(STDERR_FILENO, says, sizeof says - 1);
    (void)!write(STDERR_FILENO, g_runningCase, std::strlen(g_runningCase));
    (void)!write(STDERR_FILENO, "\n", 1);
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

// Ends the program when one case runs longer than caseTimeout: a program run whole would
// otherwise spend its whole time-out on one case that hangs.
class CaseTimeout final : public ::testing::EmptyTestEventListener {
public:
    CaseTimeout()
        : m_seconds(qEnvironmentVariableIsSet("NIVOLA_CASE_TIMEOUT")
                ? unsigned(qEnvironmentVariableIntValue("NIVOLA_CASE_TIMEOUT"))
                : caseTimeout)
    {
        std::signal(SIGALRM, caseTimedOut);
    }

    void OnTestStart(const ::testing::TestInfo& info) override
    {
        std::snprintf(g_runningCase, sizeof g_runningCase, "%s.%s", info.test_suite_name(), info.name());
        alarm(m_seconds);
    }
    void OnTestEnd(const ::testing::TestInfo& /*info*/) override { alarm(0); }

private:
    const unsigned m_seconds;
};

void usePrivateFolders(const QString& root)
{
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString folder = root + u'/' + QString::fromLatin1(name).toLower();
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(name, folder.toLocal8Bit());
    }
}

} // namespace

int runTests(int argc, char* argv[], Display display)
{
    const bool listing = listingOnly(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (listing)
        return RUN_ALL_TESTS();

    // Held while the tests run: two runs that share a session (ctest -j without the session
    // list) take turns rather than move each other's windows.
    QLockFile sessionTaken(desktopSessionState() + QLatin1String("/taken"));
    if (display == Display::desktop) {
        if (!joinDesktopSession())
            return 1;
        sessionTaken.setStaleLockTime(0);
        sessionTaken.lock();
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        ::testing::UnitTest::GetInstance()->listeners().Append(new CaseTimeout);
    }
    QTemporaryDir home;
    usePrivateFolders(home.path());

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Nivola"));
    // The program's own version: the keys the tests write for the program they start (the news
    // this version answered, "seenNews-<version>") are the ones it reads.
    QApplication::setApplicationVersion(QStringLiteral(NIVOLA_VERSION));
    if (display == Display::desktop)
        putTerminalsBack();
    return RUN_ALL_TESTS();
}

QString desktopSessionState()
{
    const QString sessions = qEnvironmentVariable("NIVOLA_DESKTOP_SESSIONS");
    if (sessions.isEmpty())
        return qEnvironmentVariable("TMPDIR", QStringLiteral("/tmp")) + QLatin1String("/nivola-desktop-session");
    const QString id = allocatedSession();
    return sessions + u'/' + (id.isEmpty() ? QStringLiteral("0") : id);
}

QProcessEnvironment sessionEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : sessionVariables().value_or(std::map<QByteArray, QByteArray>()))
        environment.insert(QString::fromLocal8Bit(name), QString::fromLocal8Bit(value));
    return environment;
}

} // namespace nivola::test
