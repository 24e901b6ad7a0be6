#pragma once

#include "texts/layer.h"
#include "texts/table_shape.h"

#include <QString>
#include <QStringView>
#include <array>

// What the rules of every language form their texts from.
namespace nivola::texts::rule_parts {

// Plain decimal digits with a leading minus sign, whatever the locale.
inline QString digits(int number)
{
    return QString::number(number);
}

// Whether a clock time, as the caller shows it ("1:00", "01:30", "1h", "1:00 PM"), is in the hour
// one: its leading ASCII digits make 1. Languages whose article or preposition agrees with the
// hour pick their form by it.
inline bool isOneOClock(QStringView time)
{
    time = time.trimmed();
    qsizetype end = 0;
    while (end < time.size() && time[end] >= u'0' && time[end] <= u'9')
        ++end;
    return end > 0 && time.first(end).toInt() == 1;
}

// The sentence for reaching one of the later ages. Age 0 is where every game starts: nothing to
// announce. Callers pass an age of the game; any other number announces nothing either.
inline QString ageReached(int age, const std::array<QStringView, ageCount - 1>& sentences)
{
    if (age < 1 || age >= ageCount)
        return {};
    return sentences[std::size_t(age - 1)].toString();
}

} // namespace nivola::texts::rule_parts
