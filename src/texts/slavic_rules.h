#pragma once

#include "texts/layer.h"
#include "texts/rule_parts.h"

#include <QString>
#include <QStringView>
#include <span>

// What the rules of Polish, Russian and Ukrainian share: counted nouns in three forms, and
// effect names put into a case of their own.
namespace nivola::texts::slavic_rules {

using namespace Qt::StringLiterals;

enum class PluralClass { one, few, many };

// Ends in 2, 3 or 4 but not in 12, 13 or 14. C++ remainders truncate toward zero, so a negative
// count is never few.
constexpr bool isFew(int count)
{
    const int lastDigit = count % 10;
    const int lastTwo = count % 100;
    return lastDigit >= 2 && lastDigit <= 4 && (lastTwo < 12 || lastTwo > 14);
}

// Polish: only 1 itself takes the singular; 21, 31... count as many.
constexpr PluralClass polishClass(int count)
{
    if (count == 1)
        return PluralClass::one;
    return isFew(count) ? PluralClass::few : PluralClass::many;
}

// Russian and Ukrainian: 1, 21, 31... take the singular, 11 does not.
constexpr PluralClass eastSlavicClass(int count)
{
    if (count % 10 == 1 && count % 100 != 11)
        return PluralClass::one;
    return isFew(count) ? PluralClass::few : PluralClass::many;
}

// A counted text in its three forms; "%1" in a form stands for the count.
struct Forms {
    QStringView one;
    QStringView few;
    QStringView many;
};

// The form of `forms` that `plural` picks, with the count's digits put in.
inline QString formFor(int count, PluralClass plural, const Forms& forms)
{
    QStringView form = forms.many;
    if (plural == PluralClass::one)
        form = forms.one;
    else if (plural == PluralClass::few)
        form = forms.few;
    return form.toString().replace(u"%1"_s, rule_parts::digits(count));
}

struct Phrase {
    QStringView name;
    QStringView phrase;
};

// The phrase of an effect name found whole, letter case included, among `phrases`; any other name
// follows `fallback` in small letters.
inline QString phraseFor(const QString& name, std::span<const Phrase> phrases, QStringView fallback)
{
    for (const Phrase& entry : phrases) {
        if (entry.name == name)
            return entry.phrase.toString();
    }
    return fallback.toString() + name.toLower();
}

} // namespace nivola::texts::slavic_rules
