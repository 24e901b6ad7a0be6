#pragma once

#include "platform/layer.h"

#include <QString>
#include <QStringView>
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace nivola::platform {

// Enumerations that are stored or sent travel as their lowerCamelCase case names. Each such
// enumeration names every case in a switch without a default, so a case added to it and not
// named there does not build (the compiler's -Werror=switch):
//
//   template <> struct CaseNames<Wind> {
//       static constexpr const char* name(Wind wind)
//       {
//           switch (wind) {
//           case Wind::none: return "none";
//           ...
//           }
//           return nullptr; // not a case
//       }
//   };
//
// Its cases are numbered from 0 up without gaps, as a plain enumeration declares them.
template <typename E>
struct CaseNames;

// How many cases E has: the first number that names no case.
template <typename E>
constexpr std::size_t caseCount()
{
    std::size_t count = 0;
    while (CaseNames<E>::name(static_cast<E>(count)))
        ++count;
    return count;
}

// Every case of E, in declaration order.
template <typename E>
constexpr auto allCases()
{
    constexpr std::size_t count = caseCount<E>();
    static_assert(count > 0, "an enumeration with named cases has at least one");
    std::array<E, count> cases{};
    for (std::size_t i = 0; i < count; ++i)
        cases[i] = static_cast<E>(i);
    return cases;
}

// The case's name; empty for a value that is no case.
template <typename E>
constexpr std::string_view caseName(E value)
{
    const char* name = CaseNames<E>::name(value);
    return name ? std::string_view(name) : std::string_view();
}

// The case name as a QString: the stored and sent form.
template <typename E>
QString rawValue(E value)
{
    const std::string_view name = caseName(value);
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

// The case whose name equals `text` exactly (case-sensitive); nothing for any other text.
template <typename E>
std::optional<E> caseNamed(QStringView text)
{
    for (E value : allCases<E>()) {
        const std::string_view name = caseName(value);
        if (text == QLatin1StringView(name.data(), qsizetype(name.size())))
            return value;
    }
    return std::nullopt;
}

} // namespace nivola::platform
