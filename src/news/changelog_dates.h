#pragma once

#include "news/layer.h"
#include "texts/language.h"

#include <QString>
#include <array>
#include <memory>
#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class DateFormat;
U_NAMESPACE_END

namespace nivola::news {

// The release days of the change history in each language's own long form ("November 5, 2026",
// "5. November 2026", "2026年11月5日"). Keeps one formatter per language once asked for. Not
// shared between threads.
class ChangelogDates {
public:
    ChangelogDates();
    ~ChangelogDates();
    ChangelogDates(const ChangelogDates&) = delete;
    ChangelogDates& operator=(const ChangelogDates&) = delete;

    // `date` as year-month-day ("2026-11-05") in `language`'s long date style, read and shown in
    // GMT so that the stored day shows in every time zone; any other text comes back unchanged.
    QString displayDate(const QString& date, Language language);

private:
    icu::DateFormat* formatter(Language language);

    std::array<std::unique_ptr<icu::DateFormat>, allCases<Language>().size()> m_formatters;
};

} // namespace nivola::news
