#pragma once

#include "core/layer.h"
#include "core/stored_form.h"

#include <QAnyStringView>
#include <type_traits>
#include <utility>

namespace nivola::platform {
class Defaults;
} // namespace nivola::platform

namespace nivola::core {

// A type with a StoredForm of its own.
template <typename T>
concept StoredByDefault = requires
{
    &StoredForm<T>::read;
};

// The class and the type of a data member, from a pointer to it.
template <auto member>
struct MemberOf;

template <typename O, typename T, T O::*member>
struct MemberOf<member> {
    using Owner = O;
    using Value = T;
};

// A setting's default: a value, or one found each time the settings are read.
template <typename T>
class Fallback {
public:
    Fallback(T value)
        : m_value(std::move(value))
    {
    }
    Fallback(T (*find)())
        : m_find(find)
    {
    }
    T operator()() const { return m_find ? m_find() : m_value; }

private:
    T m_value{};
    T (*m_find)() = nullptr;
};

// Writes a setting into its process-wide copy `copy`, an atomic.
template <auto& copy>
void mirrorInto(typename std::remove_reference_t<decltype(copy)>::value_type value)
{
    copy = value;
}

// One stored setting of a settings store, named by the member that holds it: its key, default
// and change signal, then what else an assignment does, added by name:
//
//   SettingRow<&AppSettings::m_rainbow>("rainbow", false, &AppSettings::rainbowChanged).switchNamed("rainbow")
template <auto member>
struct SettingRow {
    using Owner = typename MemberOf<member>::Owner;
    using Value = typename MemberOf<member>::Value;
    // Small values travel by value, the others by reference, as the signals are declared.
    using Signal = void (Owner::*)(std::conditional_t<std::is_trivially_copyable_v<Value>, Value, const Value&>);
    // A step after an assignment, given the value before it.
    using Step = void (*)(Owner&, const Value& old);

    SettingRow(const char* storedKey, Fallback<Value> byDefault, Signal changed)
        : key(storedKey)
        , fallback(std::move(byDefault))
        , signal(changed)
    {
        if constexpr (StoredByDefault<Value>) {
            read = &StoredForm<Value>::read;
            write = &StoredForm<Value>::write;
        }
    }

    // A change is reported as the switch `name` (a Boolean setting).
    SettingRow switchNamed(const char* name) &&
    {
        switchName = name;
        return std::move(*this);
    }
    // The switch report carries where it was switched from.
    SettingRow withFrom() &&
    {
        switchWithFrom = true;
        return std::move(*this);
    }
    // A change is reported by `step`.
    SettingRow reportedBy(Step step) &&
    {
        report = step;
        return std::move(*this);
    }
    // The process-wide copy, written at load and by every assignment.
    SettingRow mirroredBy(void (*copy)(Value)) &&
    {
        mirror = copy;
        return std::move(*this);
    }
    // Runs after every assignment, changed or not.
    SettingRow handledBy(Step step) &&
    {
        handle = step;
        return std::move(*this);
    }
    // Stored as `Form` says; a type without a StoredForm needs one.
    template <typename Form>
    SettingRow storedAs() &&
    {
        read = &Form::read;
        write = &Form::write;
        return std::move(*this);
    }

    const char* key;
    Fallback<Value> fallback;
    Signal signal;
    const char* switchName = nullptr;
    bool switchWithFrom = false;
    Step report = nullptr;
    void (*mirror)(Value) = nullptr;
    Step handle = nullptr;
    Value (*read)(const Defaults&, QAnyStringView key, const Value& fallback) = nullptr;
    void (*write)(Defaults&, QAnyStringView key, const Value& value) = nullptr;
};

} // namespace nivola::core
