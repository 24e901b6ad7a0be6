/*
 * Turns placed decorations into JSON records and back, leaving the stored list itself to
 * SavedList. Reading checks a record field by field and throws at the first one that does not fit,
 * while writing leaves out the optional fields that have no value. The same reader serves for
 * restoring and for counting, so both agree on what a readable record is.
 */
#include "decorations/decoration_store.h"

#include "core/json_record.h"
#include "decorations/decorations_log.h"
#include "decorations/layer.h"

#include <string>

namespace nivola::decorations {

namespace {

[[noreturn]] void unreadable(const ParsedJson& record, const char* why)
{
    // Uses the JSON library's own type error, so a record that fails these checks fails in the
    // same way as a wrong conversion inside the library.
    throw ParsedJson::type_error::create(302, why, &record);
}

double number(const ParsedJson& record, const char* key)
{
    const auto found = record.find(key);
    // A missing key and a null both fail here, unlike in the optional readers below.
    if (found == record.end() || !found->is_number())
        unreadable(record, "a record lacks a number it needs");
    return found->get<double>();
}

std::optional<double> optionalNumber(const ParsedJson& record, const char* key)
{
    const auto found = record.find(key);
    // A null counts as absent, while a value of another type, such as the text "12", rejects the
    // whole record.
    if (found == record.end() || found->is_null())
        return std::nullopt;
    if (!found->is_number())
        unreadable(record, "a record holds a value of the wrong type");
    return found->get<double>();
}

std::optional<QString> optionalText(const ParsedJson& record, const char* key)
{
    const auto found = record.find(key);
    if (found == record.end() || found->is_null())
        return std::nullopt;
    if (!found->is_string())
        unreadable(record, "a record holds a value of the wrong type");
    return QString::fromStdString(found->get<std::string>());
}

SavedDecoration readRecord(const ParsedJson& record)
{
    if (!record.is_object())
        unreadable(record, "an entry is not a record");
    const std::optional<QString> kind = optionalText(record, "kind");
    if (!kind)
        unreadable(record, "a record has no kind");
    // The values fill SavedDecoration by position, so their order must follow its fields. Most are
    // optional numbers, and two swapped ones would still compile.
    return {*kind, number(record, "x"), number(record, "y"), optionalNumber(record, "length"),
        optionalNumber(record, "dip"), optionalNumber(record, "rise"), optionalNumber(record, "shift"),
        optionalNumber(record, "size"), optionalNumber(record, "angle"), optionalText(record, "screen"),
        optionalNumber(record, "dx"), optionalNumber(record, "dy")};
}

// Writes no key for an empty value, which optionalNumber and optionalText then read back as empty.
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

DecorationStore::DecorationStore(Defaults& defaults, std::size_t mostRestored)
    : m_list(defaults, key, storedLimit, &lcDecorations)
    , m_mostRestored(mostRestored)
{
}

std::vector<SavedDecoration> DecorationStore::read()
{
    // Every record weighs one, so the limit is a number of records.
    return m_list.read<SavedDecoration>(
        m_mostRestored, readRecord, [](const SavedDecoration&) { return std::size_t(1); });
}

int DecorationStore::count() const
{
    return int(m_list.count(readRecord));
}

void DecorationStore::write(const std::vector<SavedDecoration>& list)
{
    m_list.write(list, written);
}

} // namespace nivola::decorations
