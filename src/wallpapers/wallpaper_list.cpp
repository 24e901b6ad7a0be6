/*
 * Turns catalogue JSON into checked entries, merges two lists of entries and makes Papers from
 * them. decode hands each wallpaper to entry, which calls file and download for the nested
 * records; every field passes a small checker that throws Refused when a rule is broken. decode
 * catches that, logs the reason and returns nothing. combine and makePapers then work on entries
 * without checking names or addresses again.
 */
#include "wallpapers/wallpaper_list.h"

#include "core/json_record.h"
#include "platform/bounded_json.h"
#include "platform/case_names.h"
#include "wallpapers/layer.h"
#include "wallpapers/wallpapers_log.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <limits>
#include <stdexcept>
#include <string>

namespace nivola::wallpapers {

using namespace Qt::StringLiterals;

namespace {

using List = WallpaperList;

// Why a catalogue was refused.
class Refused final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A null value counts as present here and is left for the type check that follows. The reference
// points into the parsed document, which must outlive it.
const ParsedJson& member(const ParsedJson& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end())
        throw Refused(std::string("no \"") + key + '"');
    return *it;
}

// A member that may be absent or null.
const ParsedJson* optionalMember(const ParsedJson& object, const char* key)
{
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// Returns its own argument, so the check can stand inside a loop header, as in entry, while the
// loop still walks the document itself.
const ParsedJson& object(const ParsedJson& value, const char* what, std::size_t most)
{
    if (!value.is_object())
        throw Refused(std::string(what) + " is not an object");
    if (value.size() > most)
        throw Refused(std::string(what) + " has too many members");
    return value;
}

QString text(const ParsedJson& value, const char* what, qsizetype longest = List::longestText)
{
    if (!value.is_string())
        throw Refused(std::string(what) + " is not a text");
    const auto& bytes = value.get_ref<const std::string&>();
    QString read = QString::fromStdString(bytes);
    // Counts UTF-16 units, not bytes or characters: an emoji outside the basic plane counts as
    // two.
    if (read.size() > longest)
        throw Refused(std::string(what) + " is too long");
    return read;
}

qint64 size(const ParsedJson& value)
{
    // The unsigned value is compared before the cast, since 2^63 would not fit a qint64. The
    // signed path below takes zero and up; -1 and 1.5 are refused.
    if (value.is_number_unsigned()) {
        if (value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))
            throw Refused("a size is too large");
        return qint64(value.get<std::uint64_t>());
    }
    if (!value.is_number_integer() || value.get<std::int64_t>() < 0)
        throw Refused("a size is not a whole number of bytes");
    return value.get<std::int64_t>();
}

// Files travel encrypted, unless they come from this computer.
QUrl address(const ParsedJson& value)
{
    // Strict mode makes a malformed URL invalid instead of repairing it, and isSafeFileAddress
    // then refuses it.
    QUrl url(text(value, "a URL"), QUrl::StrictMode);
    if (!isSafeFileAddress(url))
        throw Refused("a URL is not an HTTPS address");
    return url;
}

// A name that stays inside the Wallpapers folder: no separator, no way up, nothing hidden.
QString fileName(const ParsedJson& value)
{
    QString name = text(value, "a file name", List::longestName);
    // The length is tested again in UTF-8 bytes, because text() counted UTF-16 units: 150 letters
    // "é" pass there but take 300 bytes.
    const bool unsafe = name.isEmpty() || name.toUtf8().size() > List::longestName || name.startsWith(u'.')
        || std::any_of(name.cbegin(), name.cend(),
            [](QChar c) { return c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f; });
    if (unsafe)
        throw Refused("a file name is not a plain name");
    return name;
}

// Ids are also the stems of file names and of the keys of stored choices.
QString identifier(const ParsedJson& value)
{
    QString id = text(value, "an id", List::longestId);
    // all_of is true for an empty range, so the empty id needs its own test.
    const bool plain = !id.isEmpty() && std::all_of(id.cbegin(), id.cend(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-';
    });
    if (!plain)
        throw Refused("an id is not made of a-z, 0-9 and -");
    return id;
}

List::Download download(const ParsedJson& value)
{
    object(value, "a preview", List::mostMembers);
    return {address(member(value, "url")), size(member(value, "size")), text(member(value, "sha256"), "a sum")};
}

List::File file(const ParsedJson& value)
{
    object(value, "a file", List::mostMembers);
    List::File file;
    file.name = fileName(member(value, "name"));
    file.url = address(member(value, "url"));
    file.size = size(member(value, "size"));
    file.sha256 = text(member(value, "sha256"), "a sum");
    if (const ParsedJson* preview = optionalMember(value, "preview"))
        file.preview = download(*preview);
    return file;
}

List::Entry entry(const ParsedJson& value)
{
    object(value, "an entry", List::mostMembers);
    List::Entry entry;
    entry.id = identifier(member(value, "id"));
    entry.weather = text(member(value, "weather"), "a weather");
    // Absent or null leaves `names` unset, while an empty object gives an empty map; makePapers
    // treats both alike.
    if (const ParsedJson* names = optionalMember(value, "names")) {
        std::map<QString, QString> titles;
        for (const auto& [code, title] : object(*names, "names", List::mostNames).items())
            titles[QString::fromStdString(code)] = text(title, "a title", List::longestTitle);
        entry.names = std::move(titles);
    }
    for (const auto& [key, listed] : object(member(value, "files"), "files", List::mostFiles).items())
        entry.files[QString::fromStdString(key)] = file(listed);
    return entry;
}

} // namespace

std::optional<WallpaperList> WallpaperList::decode(QByteArrayView json)
{
    // Refused and the JSON library's exceptions are both caught below. Entries read before the
    // failure are dropped with `list`.
    try {
        const auto document = parseJson<ParsedJson>(json);
        if (!document.is_object())
            throw Refused("the catalogue is not an object");
        const ParsedJson& wallpapers = member(document, "wallpapers");
        if (!wallpapers.is_array())
            throw Refused("\"wallpapers\" is not a list");
        // Checked before the reserve below, so the document cannot dictate how much is set aside.
        if (wallpapers.size() > std::size_t(mostWallpapers))
            throw Refused("the catalogue lists too many wallpapers");
        WallpaperList list;
        list.wallpapers.reserve(wallpapers.size());
        for (const ParsedJson& value : wallpapers)
            list.wallpapers.push_back(entry(value));
        return list;
    } catch (const Refused& refused) {
        qCInfo(lcWallpapers, "a wallpaper catalogue was left out: %s", refused.what());
    } catch (const ParsedJson::exception& error) {
        qCInfo(lcWallpapers, "a wallpaper catalogue was left out: %s", error.what());
    }
    return std::nullopt;
}

std::optional<WallpaperList> WallpaperList::read(const QString& path, qint64 mostBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > mostBytes)
        return std::nullopt;
    // The read is capped as well, so a file that grows after the size check still cannot exceed
    // `mostBytes`.
    return decode(file.read(mostBytes));
}

bool isSafeFileAddress(const QUrl& url)
{
    const QString host = url.host();
    // QHostAddress only parses literal addresses and looks no name up, so apart from "localhost" a
    // host name never counts as this computer.
    const bool thisComputer = host == u"localhost"_s || QHostAddress(host).isLoopback();
    return url.isValid() && !host.isEmpty()
        && (url.scheme() == u"https"_s || (url.scheme() == u"http"_s && thisComputer));
}

std::vector<WallpaperList::Entry> combine(
    const std::optional<std::vector<WallpaperList::Entry>>& newer, const std::vector<WallpaperList::Entry>& shipped)
{
    // Stands in when there is no newer list, so `fresh` can be a reference and the newer entries
    // are not copied an extra time. It must live as long as `fresh`.
    const std::vector<WallpaperList::Entry> none;
    const std::vector<WallpaperList::Entry>& fresh = newer ? *newer : none;
    std::vector<WallpaperList::Entry> entries;
    entries.reserve(shipped.size() + fresh.size());
    // With shipped a, b, c and newer b, d the result is a, c, b, d: a replaced entry moves to the
    // newer list's place. Ids repeated within one list are kept.
    for (const WallpaperList::Entry& entry : shipped) {
        const bool replaced = std::any_of(
            fresh.begin(), fresh.end(), [&](const WallpaperList::Entry& other) { return other.id == entry.id; });
        if (!replaced)
            entries.push_back(entry);
    }
    entries.insert(entries.end(), fresh.begin(), fresh.end());
    return entries;
}

QString capitalisedWords(const QString& id)
{
    QString name = id;
    bool wordStart = true;
    for (QChar& c : name) {
        c = wordStart ? c.toUpper() : c.toLower();
        // Only white space starts a new word, so "santa-claus" becomes "Santa-claus".
        wordStart = c.isSpace();
    }
    return name;
}

std::vector<Paper> makePapers(const std::vector<WallpaperList::Entry>& entries, const QString& folder)
{
    const QDir directory(folder);
    std::vector<Paper> papers;
    for (const WallpaperList::Entry& entry : entries) {
        const std::optional<ScreenWeather> weather = caseNamed<ScreenWeather>(entry.weather);
        const auto picture = entry.files.find(u"picture"_s);
        // decode accepts any weather text, so an unknown one costs this entry alone and not the
        // whole list. The test also guards `picture`, which is dereferenced below.
        if (!weather || picture == entry.files.end())
            continue;
        // Gives no path for a key the entry lacks, so the optional fields of Paper stay empty.
        const auto path = [&](const QString& key) -> std::optional<QString> {
            const auto found = entry.files.find(key);
            return found == entry.files.end() ? std::nullopt : std::optional(directory.filePath(found->second.name));
        };
        // The values follow the order of Paper's fields. The last three share one type, so
        // swapping them would still compile and show the wrong pictures.
        papers.push_back({entry.id, capitalisedWords(entry.id), entry.names.value_or(std::map<QString, QString>{}),
            directory.filePath(picture->second.name), *weather, path(u"daylong"_s), path(u"normalPicture"_s),
            path(u"normalDaylong"_s)});
    }
    return papers;
}

} // namespace nivola::wallpapers
