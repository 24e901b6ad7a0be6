#pragma once

#include "core/layer.h"

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <tuple>

// JSON coding of the program's records: objects whose keys are the fields' names, written in
// the order the fields are listed. A record lists its fields once, in namespace nivola::core:
//
//   template <>
//   struct JsonRecord<Run> {
//       static constexpr auto fields = std::tuple{jsonField("session", &Run::session), ...};
//   };
//
// Writing leaves out an optional field without a value (never null). Reading takes a missing or
// null optional field as no value; a missing required field or a value of the wrong type throws
// nlohmann::json::exception. QString travels as UTF-8 text.

namespace nivola::core {

// Objects keep their members in the order written: what the program writes.
using Json = nlohmann::ordered_json;
// Objects kept as search trees: what the program reads from outside, where an object may hold
// any number of members (Json finds a member by walking them all, so reading n of them takes
// n^2 steps). Parsed with platform/bounded_json.h.
using ParsedJson = nlohmann::json;

template <typename Record>
struct JsonRecord;

template <typename Record, typename Value>
struct JsonField {
    const char* name;
    Value Record::*member;
};

template <typename Record, typename Value>
constexpr JsonField<Record, Value> jsonField(const char* name, Value Record::*member)
{
    return {name, member};
}

template <typename Record>
concept JsonCoded = requires
{
    JsonRecord<Record>::fields;
};

namespace json_detail {

template <typename T>
struct IsOptional : std::false_type {
};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {
};

template <typename Document, typename Record, typename Value>
void write(Document& json, const Record& record, const JsonField<Record, Value>& field)
{
    const Value& value = record.*field.member;
    if constexpr (IsOptional<Value>::value) {
        if (!value)
            return;
    }
    json[field.name] = value;
}

template <typename Document, typename Record, typename Value>
void read(const Document& json, Record& record, const JsonField<Record, Value>& field)
{
    if constexpr (IsOptional<Value>::value) {
        const auto it = json.find(field.name);
        record.*field.member = it == json.end() ? Value() : it->template get<Value>();
    } else {
        record.*field.member = json.at(field.name).template get<Value>();
    }
}

} // namespace json_detail

} // namespace nivola::core

NLOHMANN_JSON_NAMESPACE_BEGIN

template <nivola::core::JsonCoded Record>
struct adl_serializer<Record, void> {
    template <typename Document>
    static void to_json(Document& document, const Record& record)
    {
        document = Document::object();
        std::apply([&](const auto&... field) { (nivola::core::json_detail::write(document, record, field), ...); },
            nivola::core::JsonRecord<Record>::fields);
    }
    template <typename Document>
    static void from_json(const Document& document, Record& record)
    {
        if (!document.is_object())
            throw Document::type_error::create(302, "a record must be a JSON object", &document);
        std::apply([&](const auto&... field) { (nivola::core::json_detail::read(document, record, field), ...); },
            nivola::core::JsonRecord<Record>::fields);
    }
};

template <>
struct adl_serializer<QString> {
    template <typename Document>
    static void to_json(Document& document, const QString& text)
    {
        document = text.toStdString();
    }
    template <typename Document>
    static void from_json(const Document& document, QString& text)
    {
        text = QString::fromStdString(document.template get<std::string>());
    }
};

template <typename T>
struct adl_serializer<std::optional<T>> {
    template <typename Document>
    static void to_json(Document& document, const std::optional<T>& value)
    {
        if (value)
            document = *value;
        else
            document = nullptr;
    }
    template <typename Document>
    static void from_json(const Document& document, std::optional<T>& value)
    {
        if (document.is_null())
            value.reset();
        else
            value = document.template get<T>();
    }
};

NLOHMANN_JSON_NAMESPACE_END
