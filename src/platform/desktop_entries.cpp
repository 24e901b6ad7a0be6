/*
 * Indexes the .desktop files of the given folders and finds those that fit a running program. A
 * lookup goes through `matching`, which first lets `refreshIfChanged` rebuild the index if a
 * folder's modification time differs from the last reading. The rebuild parses each file's main
 * group, reduces its commands to canonical program paths and keeps them beside its id and window
 * class. `matching` then compares these with the program's own canonical path and class names, and
 * `find` takes the first result.
 */
#include "platform/desktop_entries.h"

#include "platform/dock_watch.h"
#include "platform/layer.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

namespace nivola::platform {

using namespace Qt::StringLiterals;

namespace {

// The keys of a file's [Desktop Entry] group (localized keys left out).
QHash<QString, QString> readGroup(const QString& path)
{
    // Stays empty when the file cannot be opened, so callers see each key as missing and get their
    // own defaults. If a key occurs twice, the later value replaces the earlier.
    QHash<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    bool inGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            // The next group ends the reading; otherwise the Exec of a [Desktop Action ...] group
            // would overwrite the entry's own.
            if (inGroup)
                break;
            inGroup = line == u"[Desktop Entry]"_s;
            continue;
        }
        // Split at the first "=" only: "Exec=env A=1 app" gives the key "Exec" and the value "env
        // A=1 app". A line with no "=" or nothing before it is skipped.
        const qsizetype equals = line.indexOf(u'=');
        if (!inGroup || line.startsWith(u'#') || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        if (!key.contains(u'['))
            keys.insert(key, line.mid(equals + 1).trimmed());
    }
    return keys;
}

// The words of a command line, as the desktop entry format quotes them.
QStringList splitCommand(const QString& line)
{
    QStringList words;
    QString word;
    bool quoted = false;
    // Tells an empty quoted word from no word at all: "" is kept as an empty word, while a run of
    // spaces adds none. For example, "/opt/My App/run" %U, with its quotes, gives the two words
    // /opt/My App/run and %U.
    bool inWord = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted && c == u'\\' && i + 1 < line.size()) {
            word += line[++i];
        } else if (c == u'"') {
            quoted = !quoted;
            inWord = true;
        } else if (c == u' ' && !quoted) {
            if (inWord)
                words.append(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.append(word);
    return words;
}

// The canonical path of the program a command names, found on PATH when it is a bare name.
QString resolveProgram(const QString& program)
{
    if (program.isEmpty())
        return {};
    const QString path = QFileInfo(program).isAbsolute() ? program : QStandardPaths::findExecutable(program);
    // Links are resolved here as they are in `matching`, so both sides compare equal. The
    // canonical path of a file that does not exist is empty.
    return path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
}

bool namesClass(const QString& name, const QString& instanceName, const QString& className)
{
    // An entry without StartupWMClass has an empty name, which would otherwise equal the empty
    // class names that are the default in `find` and `matching`.
    return !name.isEmpty()
        && (name.compare(instanceName, Qt::CaseInsensitive) == 0 || name.compare(className, Qt::CaseInsensitive) == 0);
}

// A file named after the class: "xterm.desktop", or "org.example.Xterm.desktop".
bool idNamesClass(const QString& id, const QString& name)
{
    if (name.isEmpty())
        return false;
    // `id` must already be lower case. The dot keeps the match to a whole last part: "xterm" fits
    // "org.example.xterm" but not "uxterm".
    const QString lower = name.toLower();
    return id == lower || id.endsWith(u'.' + lower);
}

} // namespace

bool DesktopEntry::isGame() const
{
    return categories.contains(u"Game"_s);
}

QUrl DesktopEntry::url() const
{
    return standardizedFileUrl(QUrl::fromLocalFile(path));
}

QString execProgram(const QString& exec)
{
    QStringList words = splitCommand(exec);
    if (!words.isEmpty() && words.front() == u"env"_s) {
        words.pop_front();
        // Drops env's settings and options one by one: "env -u LANG A=1 app %U" loses "-u" with
        // "LANG", then "A=1", and leaves "app" in front.
        while (!words.isEmpty() && (words.front().contains(u'=') || words.front().startsWith(u'-'))) {
            // env's options that take the next word: -u NAME, -C FOLDER
            const bool takesWord = words.front() == u"-u"_s || words.front() == u"-C"_s;
            words.pop_front();
            if (takesWord && !words.isEmpty())
                words.pop_front();
        }
    }
    return words.isEmpty() ? QString() : words.front();
}

DesktopEntries::DesktopEntries(QStringList folders)
    : m_folders(std::move(folders))
{
}

QStringList DesktopEntries::applicationFolders()
{
    return QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
}

std::optional<DesktopEntry> DesktopEntries::find(
    const QString& executable, const QString& instanceName, const QString& className)
{
    std::vector<DesktopEntry> found = matching(executable, instanceName, className);
    if (found.empty())
        return std::nullopt;
    return std::move(found.front());
}

std::vector<DesktopEntry> DesktopEntries::matching(
    const QString& executable, const QString& instanceName, const QString& className)
{
    refreshIfChanged();
    const QString program = QFileInfo(executable).canonicalFilePath();
    std::vector<DesktopEntry> byProgram;
    std::vector<DesktopEntry> byClass;
    std::vector<DesktopEntry> byId;
    for (const Indexed& indexed : m_entries) {
        // The tests are chained, so an entry joins only its strongest group and appears once in
        // the result. Inside a group the index order holds, which puts earlier folders first.
        if (!program.isEmpty() && indexed.programs.contains(program))
            byProgram.push_back(indexed.entry);
        else if (namesClass(indexed.windowClass, instanceName, className))
            byClass.push_back(indexed.entry);
        else if (idNamesClass(indexed.id, instanceName) || idNamesClass(indexed.id, className))
            byId.push_back(indexed.entry);
    }
    byProgram.insert(byProgram.end(), byClass.begin(), byClass.end());
    byProgram.insert(byProgram.end(), byId.begin(), byId.end());
    return byProgram;
}

void DesktopEntries::refreshIfChanged()
{
    // Adding, removing or renaming a file directly in a folder changes that folder's time, and so
    // does the folder's first appearance.
    std::vector<QDateTime> modified;
    for (const QString& folder : m_folders)
        modified.push_back(QFileInfo(folder).lastModified());
    if (modified == m_readAt && !m_readAt.empty())
        return;
    // These times were taken before the scan, so a change made while it runs shows as a difference
    // at the next call.
    m_readAt = std::move(modified);
    m_entries.clear();
    QSet<QString> seen; // desktop file ids: an earlier folder hides a later one's entry
    for (const QString& folder : m_folders) {
        QDirIterator files(folder, {u"*.desktop"_s}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            // The id is the path below the folder with "-" for "/": "kde/foo.desktop" becomes
            // "kde-foo".
            QString id = QDir(folder).relativeFilePath(path);
            id.replace(u'/', u'-');
            id.chop(qsizetype(sizeof(".desktop") - 1));
            if (seen.contains(id))
                continue;
            // Marked before the checks below, so a Hidden entry in an earlier folder also removes
            // the entry of the same id in a later one.
            seen.insert(id);
            const QHash<QString, QString> keys = readGroup(path);
            if (keys.value(u"Hidden"_s) == u"true"_s || keys.value(u"Type"_s, u"Application"_s) != u"Application"_s)
                continue;
            Indexed indexed;
            indexed.entry.path = QFileInfo(path).absoluteFilePath();
            indexed.entry.categories = keys.value(u"Categories"_s).split(u';', Qt::SkipEmptyParts);
            indexed.id = id.toLower();
            indexed.windowClass = keys.value(u"StartupWMClass"_s);
            // Exec is cut down to its program, while TryExec is taken whole. A command that
            // resolves to nothing is left out, so `programs` holds no empty path.
            for (const QString& command : {execProgram(keys.value(u"Exec"_s)), keys.value(u"TryExec"_s)}) {
                const QString resolved = resolveProgram(command);
                if (!resolved.isEmpty())
                    indexed.programs.append(resolved);
            }
            m_entries.push_back(std::move(indexed));
        }
    }
}

} // namespace nivola::platform
