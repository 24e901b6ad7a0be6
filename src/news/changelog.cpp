/*
 * Reads the change history from a JSON resource into versions and their changes, checking each
 * entry on the way. The first call of `versions()` registers the resource, reads and parses it,
 * and keeps the result for the run, even when it is empty. Damage is contained at the level where
 * it occurs: a bad change costs that change, a bad version that version, and unparsable JSON the
 * whole list. The order of the versions is that of the JSON.
 */
#include "news/changelog.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <algorithm>

// Resources of a static library are registered by hand, from the global namespace.
static void registerChangelogResource()
{
    Q_INIT_RESOURCE(changelog);
}

namespace nivola::news {

Q_LOGGING_CATEGORY(lcChangelog, "nivola.news.changelog")

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype maxVersions = 1000;
constexpr qsizetype maxChanges = 100; // in one version
constexpr qsizetype maxText = 2000; // characters of one text or credit

bool isText(const QJsonValue& value)
{
    return value.isString() && !value.toString().isEmpty() && value.toString().size() <= maxText;
}

// A change needs a known kind and a text in every language; one missing, empty or overlong text
// rejects the whole change, so `text()` has something to show in each language.
std::optional<Changelog::Change> readChange(const QJsonObject& entry)
{
    const auto kind = caseNamed<Changelog::Change::Kind>(entry.value("kind"_L1).toString());
    if (!kind)
        return std::nullopt;
    Changelog::Change change;
    change.kind = *kind;
    for (Language language : allCases<Language>()) {
        const QJsonValue text = entry.value(rawValue(language));
        if (!isText(text))
            return std::nullopt;
        // The enumerator's value is the array index, the same one that `Change::text()` uses to
        // read it back.
        change.texts.at(std::size_t(language)) = text.toString();
    }
    const QJsonValue wish = entry.value("wish"_L1);
    // An absent wish is fine, but one that is present must be a proper text: a JSON null is not
    // undefined and so rejects the change.
    if (!wish.isUndefined()) {
        if (!isText(wish))
            return std::nullopt;
        change.wish = wish.toString();
    }
    return change;
}

std::optional<Changelog::Version> readVersion(const QJsonObject& entry)
{
    // Exactly three groups of digits: "2.3.0" passes, "2.3" and "v2.3.0" do not.
    static const QRegularExpression number(u"^\\d+\\.\\d+\\.\\d+$"_s);
    const QString versionNumber = entry.value("number"_L1).toString();
    const QJsonValue date = entry.value("date"_L1);
    const QJsonArray changes = entry.value("changes"_L1).toArray();
    // Too many changes reject the version rather than shorten it: 100 are read, 101 are not. A
    // missing list reads as an empty one, so such a version stays, without changes.
    if (!number.match(versionNumber).hasMatch() || !isText(date) || changes.size() > maxChanges)
        return std::nullopt;
    std::vector<Changelog::Change> read;
    for (const QJsonValue change : changes) {
        if (auto sound = readChange(change.toObject()))
            read.push_back(std::move(*sound));
        else
            qCWarning(lcChangelog) << "left out a change of" << versionNumber << "that cannot be read";
    }
    return Changelog::Version(versionNumber, date.toString(), std::move(read));
}

std::vector<Changelog::Version> build()
{
    // Must come before the file is opened, or the resource path may not be found.
    registerChangelogResource();
    QFile file(u":/changelog/changelog.json"_s);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcChangelog) << "the change history is missing from the program";
        return {};
    }
    return Changelog::parse(file.readAll());
}

} // namespace

Changelog::Version::Version(QString versionNumber, QString releaseDate, std::vector<Change> given)
    : number(std::move(versionNumber))
    , date(std::move(releaseDate))
{
    changes.reserve(given.size());
    // One pass per kind keeps the given order within each: fixed A, new B, fixed C becomes B, A,
    // C.
    for (Change::Kind kind : allCases<Change::Kind>()) {
        std::copy_if(given.begin(), given.end(), std::back_inserter(changes),
            [kind](const Change& change) { return change.kind == kind; });
    }
}

const std::vector<Changelog::Version>& Changelog::versions()
{
    // A function's static is built once, and a concurrent first reader waits for that build.
    static const std::vector<Version> history = build();
    return history;
}

QString Changelog::newestNumber()
{
    // Takes the first entry without comparing numbers, so the JSON must list the newest version
    // first.
    return versions().empty() ? QString() : versions().front().number;
}

std::vector<Changelog::Version> Changelog::parse(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    const QJsonArray entries = document.object().value("versions"_L1).toArray();
    if (error.error != QJsonParseError::NoError || entries.size() > maxVersions) {
        qCWarning(lcChangelog) << "the change history cannot be read:" << error.errorString();
        return {};
    }
    std::vector<Version> versions;
    for (const QJsonValue entry : entries) {
        if (auto version = readVersion(entry.toObject()))
            versions.push_back(std::move(*version));
        else
            qCWarning(lcChangelog) << "left out a version that cannot be read";
    }
    return versions;
}

} // namespace nivola::news
