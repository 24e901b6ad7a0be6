/*
 * Codes records through nlohmann's adl_serializer, so that assigning a record to a document or
 * calling get on one is enough. The record serializer walks JsonRecord::fields and hands each
 * field to write or read, which go back through the library for the value; nested records, QString
 * and optionals thus find their own serializers.
 */
#pragma once

#include "core/json_fields.h"
#include "core/layer.h"

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>

// How the records of core/json_fields.h are written and read.

namespace nivola::core {

// Whether `T` is a std::optional.
template <typename T>
struct IsOptional : std::false_type {
};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {
};

namespace json_detail {

template <typename Document, typename Record, typename Value>
void write(Document& json, const Record& record, const JsonField<Record, Value>& field)
{
    const Value& value = record.*field.member;
    // Decided at compile time: a field that is not optional has no emptiness test and is written
    // each time.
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
        // find tells a missing key apart without throwing. A null that is present goes on to the
        // optional serializer below, which makes it empty too.
        const auto it = json.find(field.name);
        record.*field.member = it == json.end() ? Value() : it->template get<Value>();
    } else {
        // at throws on a missing key, which is what makes the field required.
        record.*field.member = json.at(field.name).template get<Value>();
    }
}

} // namespace json_detail

} // namespace nivola::core

// The macro opens the library's own namespace, including its inline version part, where
// specialisations of adl_serializer have to stand.
NLOHMANN_JSON_NAMESPACE_BEGIN

template <nivola::core::JsonCoded Record>
struct adl_serializer<Record, void> {
    template <typename Document>
    static void to_json(Document& document, const Record& record)
    {
        // Set first, so a record whose optional fields are all empty becomes {} and not null.
        document = Document::object();
        // The comma fold runs left to right, which gives ordered documents the order of the list.
        std::apply([&](const auto&... field) { (nivola::core::json_detail::write(document, record, field), ...); },
            nivola::core::JsonRecord<Record>::fields);
    }
    template <typename Document>
    static void from_json(const Document& document, Record& record)
    {
        // Without this test a record of optional fields alone would accept an array or a number,
        // since find on a non-object just returns end.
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
        // Null arises for an optional outside a record's field, such as a list element; write
        // skips empty fields earlier.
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
