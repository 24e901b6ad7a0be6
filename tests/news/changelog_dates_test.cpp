/*
 * Checks how stored days such as 2026-11-05 become text for readers. InZone moves the whole
 * process to another time zone for one scope, so the same day can be shown far west and far east;
 * the other tests keep the machine's zone and look at languages and at text that is no day.
 */
#include "news/layer.h"

#include "news/changelog_dates.h"
#include "support/qt_printers.h"

#include <QByteArray>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <unicode/timezone.h>

namespace nivola::news {
namespace {

// Puts the process in `zone`, for the C library, Qt's local time and ICU alike.
class InZone {
public:
    explicit InZone(const char* zone)
        : m_previous(qgetenv("TZ"))
        , m_hadPrevious(qEnvironmentVariableIsSet("TZ"))
    {
        set(zone);
    }
    ~InZone()
    {
        if (m_hadPrevious)
            set(m_previous.constData());
        else
            qunsetenv("TZ");
        tzset();
        icu::TimeZone::adoptDefault(icu::TimeZone::detectHostTimeZone());
    }
    InZone(const InZone&) = delete;
    InZone& operator=(const InZone&) = delete;

private:
    static void set(const char* zone)
    {
        qputenv("TZ", zone);
        tzset();
        // ICU keeps a default zone of its own, so a new TZ alone would not move it once set;
        // adoptDefault takes ownership of the zone made here.
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(zone));
    }

    QByteArray m_previous;
    // qgetenv gives an empty array for an unset TZ and for an empty one; this tells the two apart
    // when the zone is put back.
    bool m_hadPrevious;
};

// Midnight UTC on the 5th is 16:00 on the 4th in Los Angeles, so a day read in one zone and shown
// in another would slip by one.
TEST(ChangelogDates, ShowTheStoredDayInEveryZone)
{
    // Far west and far east of Greenwich: the 5th stays the 5th.
    for (const char* zone : {"America/Los_Angeles", "Pacific/Kiritimati"}) {
        SCOPED_TRACE(zone);
        const InZone inZone(zone);
        ChangelogDates dates;
        EXPECT_EQ(dates.displayDate(u"2026-11-05"_qs, Language::en), u"November 5, 2026");
        EXPECT_EQ(dates.displayDate(u"2026-12-02"_qs, Language::en), u"December 2, 2026");
    }
}

TEST(ChangelogDates, UseEachLanguagesLongForm)
{
    ChangelogDates dates;
    EXPECT_EQ(dates.displayDate(u"2026-11-05"_qs, Language::de), u"5. November 2026");
    EXPECT_EQ(dates.displayDate(u"2026-11-05"_qs, Language::zh), u"2026年11月5日");
    EXPECT_EQ(dates.displayDate(u"2026-11-05"_qs, Language::ja), u"2026年11月5日");
    // A formatter kept for one language never answers for another.
    EXPECT_EQ(dates.displayDate(u"2026-11-05"_qs, Language::en), u"November 5, 2026");
}

TEST(ChangelogDates, GiveBackWhatIsNoDay)
{
    ChangelogDates dates;
    // 2026-02-30 has the right shape but is in no calendar, 2026-1-5 lacks its padding zeros, and
    // the last one carries a time behind a good date.
    for (const char* text : {"2026-13-40", "abc", "2026-02-30", "2026-1-5", "", "2026-11-05T00:00"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(dates.displayDate(QString::fromLatin1(text), Language::en), QString::fromLatin1(text));
    }
}

} // namespace
} // namespace nivola::news
