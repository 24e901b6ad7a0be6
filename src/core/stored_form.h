#pragma once

#include "core/layer.h"
#include "platform/case_names.h"
#include "platform/defaults.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <set>
#include <string>
#include <type_traits>

namespace nivola::core {

// An enumeration stored by its case names.
template <typename E>
concept NamedCases = std::is_enum_v<E> && requires
{
    CaseNames<E>::name(E{});
};

// How a setting of type T is kept in the user's defaults under its key. `read` gives the stored
// value, or `fallback` when the key is absent or holds a value of another type, so a stray value
// never becomes a setting; `write` stores `value` in the form `read` takes.
template <typename T>
struct StoredForm;

template <>
struct StoredForm<bool> {
    static bool read(const Defaults& defaults, QAnyStringView key, const bool& fallback)
    {
        return defaults.boolean(key).value_or(fallback);
    }
    static void write(Defaults& defaults, QAnyStringView key, const bool& value) { defaults.setBoolean(key, value); }
};

template <>
struct StoredForm<qint64> {
    static qint64 read(const Defaults& defaults, QAnyStringView key, const qint64& fallback)
    {
        return defaults.integer(key).value_or(fallback);
    }
    static void write(Defaults& defaults, QAnyStringView key, const qint64& value) { defaults.setInteger(key, value); }
};

// An enumeration as its case name; a text that names no case reads as the fallback.
template <NamedCases E>
struct StoredForm<E> {
    static E read(const Defaults& defaults, QAnyStringView key, const E& fallback)
    {
        const auto text = defaults.text(key);
        return text ? caseNamed<E>(*text).value_or(fallback) : fallback;
    }
    static void write(Defaults& defaults, QAnyStringView key, const E& value)
    {
        defaults.setText(key, rawValue(value));
    }
};

// An optional enumeration as its case name, "none" for no value. Every text that names no case,
// "none" among them, reads as no value.
template <NamedCases E>
struct StoredForm<std::optional<E>> {
    static std::optional<E> read(const Defaults& defaults, QAnyStringView key, const std::optional<E>& fallback)
    {
        const auto stored = defaults.text(key);
        return stored ? caseNamed<E>(*stored) : fallback;
    }
    static void write(Defaults& defaults, QAnyStringView key, const std::optional<E>& value)
    {
        defaults.setText(key, text(value));
    }
    // The stored text, which is also how the value is reported.
    static QString text(const std::optional<E>& value) { return value ? rawValue(*value) : QStringLiteral("none"); }
};

// A set of texts as a list, in the set's order; items that are not texts are skipped.
template <>
struct StoredForm<std::set<QString>> {
    static std::set<QString> read(const Defaults& defaults, QAnyStringView key, const std::set<QString>& fallback);
    static void write(Defaults& defaults, QAnyStringView key, const std::set<QString>& value)
    {
        defaults.setTexts(key, QStringList(value.begin(), value.end()));
    }
};

// An optional text; no value removes the key.
template <>
struct StoredForm<std::optional<QString>> {
    static std::optional<QString> read(
        const Defaults& defaults, QAnyStringView key, const std::optional<QString>& fallback)
    {
        const auto text = defaults.text(key);
        return text ? text : fallback;
    }
    static void write(Defaults& defaults, QAnyStringView key, const std::optional<QString>& value)
    {
        if (value)
            defaults.setText(key, *value);
        else
            defaults.remove(key);
    }
};

} // namespace nivola::core
