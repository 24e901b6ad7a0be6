/*
 * Reads a language's JSON data file from the program's resources into its text tables. textsFile
 * fetches the bytes, a loadTexts overload parses them and walks that table's field list with a
 * Reader, and the problems come back as a list that reportProblems logs. A bad entry never stops
 * the walk: its field keeps the value it had, which is how a text missing from a translation stays
 * English. Each of the three tables checks only its own groups of the shared file.
 */
#include "texts/texts_file.h"

#include "texts/layer.h"
#include "texts/player_strings.h"
#include "texts/string_fields.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSet>

// Resources of a static library are registered by hand, from the global namespace.
static void registerTextsResources()
{
    // Without this call the linker may drop the resource's registration from the static library,
    // and paths under ":/texts/" would not open.
    Q_INIT_RESOURCE(texts);
}

namespace nivola::texts {

Q_LOGGING_CATEGORY(lcTexts, "nivola.texts")

using namespace Qt::StringLiterals;

namespace {

// The groups of the tables kept beside Strings, which Strings leaves to them.
constexpr QLatin1StringView helpGroup("help");
constexpr QLatin1StringView playerGroup("player");

// The size is passed along because a string_view need not end in a null character.
QString keyText(std::string_view key)
{
    return QString::fromLatin1(key.data(), qsizetype(key.size()));
}

// Walks the field list over one parsed file, taking what is sound and noting the rest.
class Reader {
public:
    explicit Reader(const QJsonObject& root)
        : m_root(root)
    {
    }

    // Assigns only a sound value, otherwise leaves the text as it was. A field type with no
    // overload of its own falls to the template below and is skipped without a problem noted.
    void operator()(QLatin1StringView key, QString& text)
    {
        const QJsonValue value = take(key);
        if (!isText(value)) {
            problem(key, value.isUndefined() ? u"missing"_s : u"not a text, or empty"_s);
            return;
        }
        text = value.toString();
    }

    // A list is taken whole or not at all, so that its positions keep their meaning.
    void operator()(QLatin1StringView key, Strings::List& list, qsizetype length)
    {
        const QJsonValue value = take(key);
        const QJsonArray items = value.toArray();
        Strings::List texts;
        for (const QJsonValue item : items) {
            if (isText(item))
                texts.append(item.toString());
        }
        // Both sizes are needed. With length 3, four items of which one is empty leave three
        // texts, and only items.size() shows the mismatch; three items with one empty are caught
        // by texts.size().
        if (!value.isArray() || items.size() != length || texts.size() != length) {
            problem(key, value.isUndefined() ? u"missing"_s : u"not a list of %1 texts"_s.arg(length));
            return;
        }
        list = texts;
    }

    // Unlike a list, a dictionary is filled entry by entry: a missing name keeps its former text
    // while the others are replaced.
    void operator()(QLatin1StringView key, Strings::Dictionary& names, std::span<const std::string_view> keys)
    {
        const QJsonValue value = take(key);
        if (!value.isObject()) {
            problem(key, value.isUndefined() ? u"missing"_s : u"not a dictionary"_s);
            return;
        }
        QJsonObject entries = value.toObject();
        for (std::string_view name : keys) {
            const QString entryKey = keyText(name);
            // Taking the entry out of this local copy leaves only unknown keys for the loop below.
            const QJsonValue entry = entries.take(entryKey);
            if (isText(entry))
                names.insert(entryKey, entry.toString());
            else
                problem(key, u"no text for \"%1\""_s.arg(entryKey));
        }
        for (auto extra = entries.begin(); extra != entries.end(); ++extra)
            problem(key, u"unknown key \"%1\""_s.arg(extra.key()));
    }

    // Rules are code: nothing to read.
    template <typename Rule>
    void operator()(QLatin1StringView, Rule&)
    {
    }

    // Whatever no field took in the groups that `ownGroup` says are this table's: misspelt or
    // retired fields, or groups that are not objects.
    QStringList finish(bool (*ownGroup)(const QString& group))
    {
        // Right only after the walk, since m_taken must already hold every field the table knows.
        for (auto group = m_root.begin(); group != m_root.end(); ++group) {
            if (!ownGroup(group.key()))
                continue;
            if (!group.value().isObject()) {
                m_problems.append(group.key() + u": not a group of texts"_s);
                continue;
            }
            const QJsonObject fields = group.value().toObject();
            for (auto field = fields.begin(); field != fields.end(); ++field) {
                if (!m_taken.contains(group.key() + u'.' + field.key()))
                    m_problems.append(group.key() + u'.' + field.key() + u": no such field"_s);
            }
        }
        return m_problems;
    }

private:
    // An empty string counts as no text, so it can't blank out the value already in the table.
    static bool isText(const QJsonValue& value) { return value.isString() && !value.toString().isEmpty(); }

    // Looks up a "group.field" key, split at the first dot: "home.rain" gives group "home" and
    // field "rain". The path is noted before the lookup, so a field with a bad value isn't also
    // reported as unknown. A missing group gives an undefined value, reported as "missing".
    QJsonValue take(QLatin1StringView key)
    {
        const QString path = key;
        m_taken.insert(path);
        const qsizetype dot = path.indexOf(u'.');
        return m_root.value(path.left(dot)).toObject().value(path.mid(dot + 1));
    }

    void problem(QLatin1StringView key, const QString& what) { m_problems.append(QString(key) + u": "_s + what); }

    const QJsonObject& m_root;
    QSet<QString> m_taken;
    QStringList m_problems;
};

// Parses a data file and walks one table's field list over it with `walk`.
template <typename Walk>
QStringList read(QByteArrayView json, Walk walk, bool (*ownGroup)(const QString& group))
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.toByteArray(), &error);
    // Returning before the walk leaves the table untouched when the file can't be parsed.
    if (error.error != QJsonParseError::NoError)
        return {u"not readable: %1 at byte %2"_s.arg(error.errorString(), QString::number(error.offset))};
    if (!document.isObject())
        return {u"not a JSON object"_s};
    // Needs a name of its own: the Reader keeps a reference to it until finish is done.
    const QJsonObject root = document.object();
    Reader reader(root);
    walk(reader);
    return reader.finish(ownGroup);
}

} // namespace

// Gives an empty array when the file can't be opened, which buildStrings reports as a problem only
// for English.
QByteArray textsFile(Language language)
{
    // A static local runs the registration once, on the first call, even with several threads; the
    // comma turns the void call into a value to store.
    [[maybe_unused]] static const bool registered = (registerTextsResources(), true);
    QFile file(u":/texts/"_s + rawValue(language) + u".json"_s);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QStringList loadTexts(Strings& table, QByteArrayView json)
{
    // Claims every group but the two side tables', so a misspelt group's fields are reported here.
    return read(
        json, [&](Reader& reader) { forEachField(table, reader); },
        [](const QString& group) { return group != helpGroup && group != playerGroup; });
}

QStringList loadTexts(HelpStrings& table, QByteArrayView json)
{
    return read(
        json, [&](Reader& reader) { forEachHelpField(table, reader); },
        [](const QString& group) { return group == helpGroup; });
}

QStringList loadTexts(PlayerStrings& table, QByteArrayView json)
{
    return read(
        json, [&](Reader& reader) { forEachPlayerField(table, reader); },
        [](const QString& group) { return group == playerGroup; });
}

void reportProblems(Language language, const QStringList& problems)
{
    // noquote keeps the quotation marks inside a problem from being escaped in the log.
    for (const QString& problem : problems)
        qCWarning(lcTexts).noquote() << "texts of" << rawValue(language) << "-" << problem;
}

} // namespace nivola::texts
