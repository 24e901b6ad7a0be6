/*
 * Checks an installed copy of the program: before each test the build is installed into a fresh
 * temporary prefix, and the tests then read what landed there. Outside programs go through one
 * helper that folds every way of failing into -1, and desktop entries are judged by running a
 * validator through it. The last test goes a step further: it assembles a release folder from the
 * prefix, runs the release's installer on it with a temporary home, and follows the resulting
 * links back.
 */
#include "app/layer.h"
#include "build_paths.h"
#include "news/changelog.h"
#include "platform/program_location.h"
#include "platform/xdg_autostart.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nivola::app {
namespace {

using namespace Qt::StringLiterals;

// Runs a program to its end; its exit code, -1 when it did not run. `output` gets what it wrote.
int run(const QString& program, const QStringList& arguments, QByteArray* output = nullptr)
{
    QProcess process;
    // Error output joins standard output, so a failed check can print the tool's complaints
    // whichever stream they came on.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // On a timeout (two minutes) `output` stays untouched, and the destructor of `process` kills
    // the program if it still runs.
    if (!process.waitForStarted() || !process.waitForFinished(120000))
        return -1;
    if (output)
        *output = process.readAll();
    // An exit code means something only after a normal exit, so a crash gives -1 as well.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// What desktop-file-validate says about a desktop entry; empty when it has nothing to say.
QByteArray validation(const QString& entry)
{
    QByteArray output;
    const int code = run(u"desktop-file-validate"_s, {entry}, &output);
    // A text rather than an empty result, so that a missing tool fails the caller's comparison
    // with "nothing to say" and explains itself.
    if (code == -1)
        return "desktop-file-validate did not run (scripts/setup installs it)";
    // Exit code 0 does not drop the output: a mere warning also makes the result non-empty.
    return code == 0 ? output.trimmed() : output + "exit code " + QByteArray::number(code);
}

QByteArray contents(const QString& path)
{
    // A file that can't be opened reads as empty, just like an empty one.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Copies the files of `from` (links as the files they name) into `to`, folders made as needed.
void copyTree(const QString& from, const QString& to)
{
    QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        // The path below `from` is kept: `from`/hicolor/scalable/apps/nivola.svg becomes
        // `to`/hicolor/scalable/apps/nivola.svg.
        const QString copy = QDir(to).filePath(QDir(from).relativeFilePath(file));
        // QFile::copy makes no folders, so the parent has to exist first.
        QDir().mkpath(QFileInfo(copy).path());
        QFile::copy(file, copy);
    }
}

class Install : public ::testing::Test {
protected:
    void SetUp() override
    {
        QByteArray output;
        // A fatal failure here keeps the test body from running on a half-filled prefix.
        ASSERT_EQ(run(cmakeProgram(), {u"--install"_s, buildFolder(), u"--prefix"_s, m_prefix.path()}, &output), 0)
            << output.toStdString();
    }
    QString installed(const QString& relative) const { return m_prefix.filePath(relative); }

    // Removed with the fixture, so what one test adds to its prefix never reaches another.
    QTemporaryDir m_prefix;
};

TEST_F(Install, PutsTheProgramItsDesktopEntryAndItsIconsInThePrefix)
{
    EXPECT_TRUE(QFileInfo(installed(u"bin/nivola"_s)).isExecutable());

    const QString entry = installed(u"share/applications/nivola.desktop"_s);
    EXPECT_EQ(validation(entry), QByteArray());
    const QByteArray desktop = contents(entry);
    // The newline on both sides asks for the whole line: "Exec=nivola --quiet" or "TryExec=nivola"
    // would not pass for "Exec=nivola".
    for (const char* line : {"Name=Nivola", "Exec=nivola", "Icon=nivola", "Categories=Utility;", "StartupNotify=false"})
        EXPECT_TRUE(desktop.contains("\n" + QByteArray(line) + "\n")) << line << " in\n" << desktop.toStdString();
    EXPECT_TRUE(desktop.contains("\nComment=")) << desktop.toStdString();
    // The self-updater checks an unpacked release against the version it names: the change
    // history's newest, so no one reads of a version newer than theirs.
    EXPECT_EQ(QString::fromUtf8(contents(installed(u"share/nivola/version"_s)).trimmed()), Changelog::newestNumber());

    EXPECT_TRUE(QSvgRenderer(installed(u"share/icons/hicolor/scalable/apps/nivola.svg"_s)).isValid());
    for (const QString& size : iconSizes()) {
        SCOPED_TRACE(size.toStdString());
        // `arg` replaces both %1, so size 48 looks in hicolor/48x48/apps.
        const QImage png(installed(u"share/icons/hicolor/%1x%1/apps/nivola.png"_s.arg(size)));
        EXPECT_EQ(png.size(), QSize(size.toInt(), size.toInt()));
        // Drawn, not blank: the middle of the icon is opaque.
        EXPECT_FALSE(png.isNull() || png.pixelColor(png.rect().center()).alpha() < 255);
    }
}

TEST_F(Install, ShipsTheWallpapersWithTheCatalogueThatListsThem)
{
    const QDir folder(installed(u"share/nivola/wallpapers"_s));
    const QJsonDocument catalogue = QJsonDocument::fromJson(contents(folder.filePath(u"wallpapers.json"_s)));
    const QJsonArray wallpapers = catalogue.object().value(u"wallpapers"_s).toArray();
    // Changes with the catalogue; it also keeps the loop below from passing on a catalogue that
    // failed to parse, which gives an empty array.
    EXPECT_EQ(wallpapers.size(), 11);
    for (const auto& wallpaper : wallpapers) {
        const QJsonObject files = wallpaper.toObject().value(u"files"_s).toObject();
        EXPECT_FALSE(files.isEmpty());
        for (const auto& file : files) {
            const QString name = file.toObject().value(u"name"_s).toString();
            // A missing file has size 0 and so fails against a listed size above 0. Only sizes are
            // compared, not contents.
            EXPECT_EQ(QFileInfo(folder.filePath(name)).size(), file.toObject().value(u"size"_s).toInteger())
                << name.toStdString();
        }
    }
}

TEST_F(Install, TheInstalledProgramStartsItselfAtLogin)
{
    const QString program = installed(u"bin/nivola"_s);
    EXPECT_EQ(locateProgram(program).place, ProgramPlace::temporary) << "the prefix is in a temporary folder";

    // Were the prefix a lasting place:
    const ProgramLocation location = locateProgram(program, {});
    // Fatal, since the autostart entry below is built from this location.
    ASSERT_EQ(location.place, ProgramPlace::installed);
    // The entry goes into a folder of the prefix, leaving the autostart of whoever runs the test
    // alone.
    XdgAutostart autostart(installed(u"autostart"_s), location, {u"--quiet"_s});
    ASSERT_EQ(autostart.registerItem(), std::nullopt);
    EXPECT_EQ(validation(autostart.path()), QByteArray());
    const QByteArray entry = contents(autostart.path());
    // The expected line comes from the same `execLine`, so this proves that path and argument
    // reach the entry; its syntax is left to the validator above.
    EXPECT_TRUE(entry.contains(("\nExec=" + XdgAutostart::execLine({location.path, u"--quiet"_s}) + "\n").toUtf8()))
        << entry.toStdString();
    EXPECT_TRUE(entry.contains("\nIcon=nivola\n")) << entry.toStdString();
}

// The release's own installer lays out the per-user install the self-updater keeps: the program,
// its desktop entry and its icons all reach the release through `current`.
TEST_F(Install, TheReleasesInstallerLaysOutTheUsersInstall)
{
    QTemporaryDir release;
    QTemporaryDir home;
    // The release as its tarball holds it, but for a stand-in program.
    copyTree(installed(u"share/applications"_s), release.filePath(u"share/applications"_s));
    copyTree(installed(u"share/icons"_s), release.filePath(u"share/icons"_s));
    copyTree(installed(u"share/nivola"_s), release.filePath(u"share/nivola"_s));
    QDir().mkpath(release.filePath(u"bin"_s));
    QFile program(release.filePath(u"bin/nivola"_s));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    // Its one word of output later proves that the installed command leads to this very script.
    program.write("#!/bin/sh\necho started\n");
    program.close();
    // A newly written file is not executable, and the script is started directly later on.
    program.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString installer = release.filePath(u"install"_s);
    ASSERT_TRUE(QFile::copy(sourceFolder() + u"/scripts/release-install"_s, installer));

    // Not `run`, which has no way to change the environment.
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Sends the per-user install into the temporary home; the rest of the environment, PATH
    // included, stays.
    environment.insert(u"HOME"_s, home.path());
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(u"/bin/sh"_s, {installer});
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAll().toStdString();

    const QString version = QString::fromUtf8(contents(installed(u"share/nivola/version"_s)).trimmed());
    const QDir root(home.filePath(u".local/opt/nivola"_s));
    // Resolved through links, so that it compares equal to other resolved paths even where the
    // temporary folder itself lies behind one.
    const QString kept = QFileInfo(root.filePath(u"releases/"_s + version)).canonicalFilePath();
    EXPECT_EQ(QFileInfo(root.filePath(u"current"_s)).canonicalFilePath(), kept);
    QByteArray output;
    EXPECT_EQ(run(home.filePath(u".local/bin/nivola"_s), {}, &output), 0);
    EXPECT_EQ(output, "started\n");
    const QByteArray entry = contents(home.filePath(u".local/share/applications/nivola.desktop"_s));
    // The entry names the path through `current`, not the versioned folder, so it holds when
    // `current` points to another release.
    EXPECT_TRUE(entry.contains("\nExec=" + QFile::encodeName(root.filePath(u"current/bin/nivola"_s)) + "\n"))
        << entry.toStdString();
    EXPECT_TRUE(entry.contains("\nIcon=nivola\n"));

    // Every icon of the release is where the icon theme looks, through `current`.
    const QDir icons(installed(u"share/icons"_s));
    int found = 0;
    QDirIterator each(icons.path(), {u"nivola.*"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (each.hasNext()) {
        const QString relative = icons.relativeFilePath(each.next());
        const QFileInfo linked(home.filePath(u".local/share/icons/"_s + relative));
        // The icon file itself must be a link; a real file below a linked folder would not count.
        EXPECT_TRUE(linked.isSymLink()) << relative.toStdString();
        EXPECT_EQ(linked.canonicalFilePath(), QDir(kept).filePath(u"share/icons/"_s + relative))
            << relative.toStdString();
        ++found;
    }
    // One PNG for each size plus the SVG. Without this count, the loop would pass on finding no
    // icons.
    EXPECT_EQ(found, iconSizes().size() + 1);
    EXPECT_TRUE(QSvgRenderer(home.filePath(u".local/share/icons/hicolor/scalable/apps/nivola.svg"_s)).isValid());
}

} // namespace
} // namespace nivola::app
