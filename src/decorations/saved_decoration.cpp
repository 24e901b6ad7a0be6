/*
 * Keeps the placed decorations as one JSON array of records under a single key of the settings
 * store. Reading runs from stored() through decode() to readRecord(), which throws Unreadable at
 * the first value that does not fit; decode() turns that into an empty optional, so a list is
 * taken whole or not at all. Writing goes through encode(), which has written() turn each record
 * into an object without its empty optionals.
 */
#include "decorations/saved_decoration.h"

#include "core/json_record.h"
#include "decorations/decorations_log.h"
#include "platform/bounded_json.h"
#include "platform/defaults.h"

#include <string>

namespace nivola {

namespace {

// Thrown for a record the list cannot hold.
struct Unreadable {
    const char* why;
};

double number(const ParsedJson& record, const char* key)
{
    // Unlike in optionalNumber(), a null is refused here just like an absent key or a text.
    const auto found = record.find(key);
    if (found == record.end() || !found->is_number())
        throw Unreadable{"a record lacks a number it needs"};
    return found->get<double>();
}

std::optional<double> optionalNumber(const ParsedJson& record, const char* key)
{
    // Absent and null both mean no value, but another type, such as the text "18", throws instead
    // of passing as missing.
    const auto found = record.find(key);
    if (found == record.end() || found->is_null())
        return std::nullopt;
    if (!found->is_number())
        throw Unreadable{"a record holds a value of the wrong type"};
    return found->get<double>();
}

std::optional<QString> optionalText(const ParsedJson& record, const char* key)
{
    const auto found = record.find(key);
    if (found == record.end() || found->is_null())
        return std::nullopt;
    if (!found->is_string())
        throw Unreadable{"a record holds a value of the wrong type"};
    return QString::fromStdString(found->get<std::string>());
}

SavedDecoration readRecord(const ParsedJson& record)
{
    if (!record.is_object())
        throw Unreadable{"an entry is not a record"};
    const std::optional<QString> kind = optionalText(record, "kind");
    if (!kind)
        throw Unreadable{"a record has no kind"};
    // The values fill SavedDecoration by position, so this order must follow its fields; two
    // swapped optional numbers would still compile.
    return {*kind, number(record, "x"), number(record, "y"), optionalNumber(record, "length"),
        optionalNumber(record, "dip"), optionalNumber(record, "rise"), optionalNumber(record, "shift"),
        optionalNumber(record, "size"), optionalNumber(record, "angle"), optionalText(record, "screen"),
        optionalNumber(record, "dx"), optionalNumber(record, "dy")};
}

template <typename T>
void put(Json& json, const char* key, const std::optional<T>& value)
{
    if (value)
        json[key] = *value;
}

Json written(const SavedDecoration& saved)
{
    Json json = Json::object();
    json["kind"] = saved.kind;
    json["x"] = saved.x;
    json["y"] = saved.y;
    put(json, "length", saved.length);
    put(json, "dip", saved.dip);
    put(json, "rise", saved.rise);
    put(json, "shift", saved.shift);
    put(json, "size", saved.size);
    put(json, "angle", saved.angle);
    put(json, "screen", saved.screen);
    put(json, "dx", saved.dx);
    put(json, "dy", saved.dy);
    return json;
}

} // namespace

std::optional<std::vector<SavedDecoration>> DecorationStore::decode(QByteArrayView data)
{
    const ParsedJson list = parseJsonOrDiscarded<ParsedJson>(data);
    // Anything but an array ends here without a log line, while [] passes and gives an empty list,
    // not nullopt.
    if (!list.is_array())
        return std::nullopt;
    std::vector<SavedDecoration> records;
    try {
        for (const ParsedJson& record : list)
            records.push_back(readRecord(record));
    } catch (const Unreadable& unreadable) {
        qCWarning(lcDecorations) << "The saved decorations cannot be read:" << unreadable.why;
        return std::nullopt;
    }
    return records;
}

QByteArray DecorationStore::encode(const std::vector<SavedDecoration>& list)
{
    Json json = Json::array();
    for (const SavedDecoration& saved : list)
        json.push_back(written(saved));
    const std::string text = json.dump();
    // The bytes are copied here, before text goes out of scope.
    return {text.data(), qsizetype(text.size())};
}

DecorationStore::DecorationStore(Defaults& defaults)
    : m_defaults(defaults)
{
}

std::vector<SavedDecoration> DecorationStore::read() const
{
    // No entry, an oversized one and an unreadable one all come out as an empty list.
    return stored().value_or(std::vector<SavedDecoration>());
}

int DecorationStore::count() const
{
    // Loads and decodes the whole list on each call.
    return int(read().size());
}

void DecorationStore::write(const std::vector<SavedDecoration>& list)
{
    m_defaults.setData(key, encode(list));
}

std::optional<std::vector<SavedDecoration>> DecorationStore::stored() const
{
    const std::optional<QByteArray> data = m_defaults.data(key);
    if (!data)
        return std::nullopt;
    // Checked before parsing, so an oversized entry costs no decoding; exactly storedLimit bytes
    // still pass.
    if (data->size() > storedLimit) {
        qCWarning(lcDecorations) << "The saved decorations are left out:" << data->size() << "bytes are too many";
        return std::nullopt;
    }
    return decode(*data);
}

} // namespace nivola
