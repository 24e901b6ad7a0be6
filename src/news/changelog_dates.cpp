#include "news/changelog_dates.h"

#include <QDate>
#include <QRegularExpression>
#include <QTimeZone>
#include <optional>
#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace nivola::news {

using namespace Qt::StringLiterals;

namespace {

// ICU names Simplified Chinese by its script; every other language by its code.
icu::Locale localeOf(Language language)
{
    if (language == Language::zh)
        return icu::Locale("zh_Hans");
    return icu::Locale(caseName(language).data());
}

// Midnight GMT of the day `date` names, in ICU's milliseconds; nothing for any other text.
std::optional<UDate> dayStart(const QString& date)
{
    static const QRegularExpression form(u"^(\\d{4})-(\\d{2})-(\\d{2})$"_s);
    const QRegularExpressionMatch match = form.match(date);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate day(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!day.isValid())
        return std::nullopt;
    return UDate(day.startOfDay(QTimeZone::utc()).toMSecsSinceEpoch());
}

} // namespace

ChangelogDates::ChangelogDates() = default;
ChangelogDates::~ChangelogDates() = default;

QString ChangelogDates::displayDate(const QString& date, Language language)
{
    const std::optional<UDate> day = dayStart(date);
    icu::DateFormat* format = day ? formatter(language) : nullptr;
    if (!format)
        return date;
    icu::UnicodeString shown;
    format->format(*day, shown);
    return QString(reinterpret_cast<const QChar*>(shown.getBuffer()), shown.length());
}

icu::DateFormat* ChangelogDates::formatter(Language language)
{
    std::unique_ptr<icu::DateFormat>& kept = m_formatters.at(std::size_t(language));
    if (!kept) {
        // The locale's own calendar, the long style and no time, in GMT whatever the user's zone.
        kept.reset(icu::DateFormat::createDateInstance(icu::DateFormat::kLong, localeOf(language)));
        if (kept)
            kept->adoptTimeZone(icu::TimeZone::createTimeZone("GMT"));
    }
    return kept.get();
}

} // namespace nivola::news
