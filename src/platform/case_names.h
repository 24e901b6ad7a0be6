#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <optional>
#include <string_view>

namespace nivola {

// Enumerations that are stored or sent travel as their lowerCamelCase case names. Each such
// enumeration names its cases once, in declaration order:
//
//   template <> struct CaseNames<Wind> {
//       static constexpr std::array names{"none", "gentleLeft", ...};
//   };
template <typename E>
struct CaseNames;

// Every case of E, in declaration order.
template <typename E>
constexpr auto allCases()
{
    constexpr auto count = CaseNames<E>::names.size();
    std::array<E, count> cases{};
    for (std::size_t i = 0; i < count; ++i)
        cases[i] = static_cast<E>(i);
    return cases;
}

template <typename E>
constexpr std::string_view caseName(E value)
{
    return CaseNames<E>::names[static_cast<std::size_t>(value)];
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

} // namespace nivola
