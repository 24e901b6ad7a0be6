#include "platform/xdg_autostart.h"

#include "platform/layer.h"
#include "platform/log.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>

namespace nivola::platform {

using namespace Qt::StringLiterals;

namespace {

// The characters after which an Exec argument must be quoted, and those that must be escaped
// inside the quotes (Desktop Entry Specification, "The Exec key").
const QString reservedCharacters = u" \t\n\"'\\><~|&;$*?#`()"_s;
const QString escapedInQuotes = u"\"`$\\"_s;

QString quotedArgument(const QString& argument)
{
    const bool plain = !argument.isEmpty()
        && std::none_of(argument.begin(), argument.end(), [](QChar c) { return reservedCharacters.contains(c); });
    QString result;
    if (plain) {
        result = argument;
    } else {
        result = u"\""_s;
        for (QChar c : argument) {
            if (escapedInQuotes.contains(c))
                result += u'\\';
            result += c;
        }
        result += u'"';
    }
    // A lone % would start a field code.
    return result.replace(u'%', u"%%"_s);
}

// The escapes of a string value, applied to the Exec value after the quoting.
QString stringValue(const QString& text)
{
    QString result;
    for (QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            result += u"\\\\"_s;
            break;
        case '\n':
            result += u"\\n"_s;
            break;
        case '\t':
            result += u"\\t"_s;
            break;
        case '\r':
            result += u"\\r"_s;
            break;
        default:
            result += c;
        }
    }
    return result;
}

// An entry the session skips: hidden, or switched off the way GNOME and others write it.
bool entryHidden(const QByteArray& content)
{
    bool inMainGroup = false;
    for (const QByteArray& raw : content.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0)
            continue;
        const QByteArray key = line.left(equals).trimmed();
        const QByteArray value = line.mid(equals + 1).trimmed();
        if ((key == "Hidden" && value == "true") || (key == "X-GNOME-Autostart-enabled" && value == "false"))
            return true;
    }
    return false;
}

} // namespace

XdgAutostart::XdgAutostart(QString folder, ProgramLocation program, QStringList arguments)
    : m_folder(std::move(folder))
    , m_path(m_folder + u'/' + QLatin1StringView(desktopEntryName))
    , m_program(std::move(program))
    , m_arguments(std::move(arguments))
{
}

QString XdgAutostart::userFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/autostart"_s;
}

QString XdgAutostart::execLine(const QStringList& command)
{
    QStringList arguments;
    for (const QString& argument : command)
        arguments.append(quotedArgument(argument));
    return stringValue(arguments.join(u' '));
}

LoginItemStatus XdgAutostart::status() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return LoginItemStatus::notRegistered;
    const QByteArray content = file.readAll();
    if (!content.contains("[Desktop Entry]") || entryHidden(content))
        return LoginItemStatus::notRegistered;
    return LoginItemStatus::enabled;
}

std::optional<QString> XdgAutostart::registerItem()
{
    // A build or a copy in a temporary place would be started at every login from a path that
    // may be gone or hold another build by then.
    if (m_program.place != ProgramPlace::installed)
        return m_program.path + u" is not an installed program"_s;
    if (!QDir().mkpath(m_folder))
        return u"cannot make the folder "_s + m_folder;
    const QStringList lines{
        u"[Desktop Entry]"_s,
        u"Type=Application"_s,
        u"Version=1.0"_s,
        u"Name=Nivola"_s,
        u"Comment="_s + stringValue(QStringLiteral(NIVOLA_DESCRIPTION)),
        u"Icon="_s + QLatin1StringView(iconName),
        u"Exec="_s + execLine(QStringList{m_program.path} + m_arguments),
        u"Terminal=false"_s,
        u"X-GNOME-Autostart-enabled=true"_s,
    };
    const QString entry = lines.join(u'\n') + u'\n';
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    file.write(entry.toUtf8());
    if (!file.commit())
        return file.errorString();
    qCInfo(lcPlatform, "launch at login: wrote %s", qPrintable(m_path));
    return std::nullopt;
}

std::optional<QString> XdgAutostart::unregisterItem()
{
    QFile file(m_path);
    if (!file.exists())
        return std::nullopt;
    if (!file.remove())
        return file.errorString();
    qCInfo(lcPlatform, "launch at login: removed %s", qPrintable(m_path));
    return std::nullopt;
}

} // namespace nivola::platform
