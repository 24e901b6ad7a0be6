/*
 * Checks the history behind the changelog from two sides. The tests named Changelog read the
 * built-in list through Changelog::versions() and pin its counts, order, translations and sharing
 * between threads. The others make small versions of their own, either directly or as JSON for
 * Changelog::parse, to show how changes are grouped and which entries are dropped. The pinned
 * totals have to move along with each release added to the list.
 */
#include "news/layer.h"

#include "news/changelog.h"
#include "support/qt_printers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <array>
#include <gtest/gtest.h>
#include <latch>
#include <thread>

namespace nivola::news {
namespace {

using Kind = Changelog::Change::Kind;

// A part that is not there reads as an empty string and so as 0: "2.3" gives {2, 3, 0}. Arrays
// compare part by part from the left, which puts {1, 10, 0} after {1, 9, 0}.
std::array<int, 3> numberParts(const QString& number)
{
    const QStringList parts = number.split(u'.');
    return {parts.value(0).toInt(), parts.value(1).toInt(), parts.value(2).toInt()};
}

const Changelog::Version& versionNumbered(const char* number)
{
    for (const Changelog::Version& version : Changelog::versions()) {
        if (version.number == QLatin1StringView(number))
            return version;
    }
    ADD_FAILURE() << "no version " << number;
    // The failure above does not stop the test, so a valid reference must still be returned; the
    // newest version stands in, which needs a list that is not empty.
    return Changelog::versions().front();
}

// Counts per kind, in the order new, improved, fixed. The kind's numeric value is the index, and
// at() throws for one beyond the three.
std::array<int, 3> kindCounts(const std::vector<Changelog::Change>& changes)
{
    std::array<int, 3> counts{};
    for (const Changelog::Change& change : changes)
        ++counts.at(std::size_t(change.kind));
    return counts;
}

// ctest runs each test in a process of its own, so these readers are the history's first.
TEST(Changelog, ConcurrentFirstReadersShareOneBuild)
{
    constexpr int readers = 8;
    // Each thread counts the latch down and waits for the rest, so the eight calls to versions()
    // begin as close together as possible.
    std::latch start(readers);
    std::array<const std::vector<Changelog::Version>*, readers> seen{};
    std::vector<std::thread> threads;
    threads.reserve(readers);
    for (int i = 0; i < readers; ++i) {
        // The index is captured by value because the loop goes on changing it. Each thread writes
        // its own slot of the array, so no lock is needed; the slots are read after the joins.
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            seen.at(std::size_t(i)) = &Changelog::versions();
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (const auto* list : seen) {
        // The same address from each thread means one vector was built and shared, not one per
        // reader.
        EXPECT_EQ(list, &Changelog::versions());
        EXPECT_EQ(list->size(), 53U);
    }
}

TEST(Changelog, HoldsEveryReleaseNewestFirst)
{
    const std::vector<Changelog::Version>& versions = Changelog::versions();
    // An assertion, since front() and back() below need a list with something in it.
    ASSERT_EQ(versions.size(), 53U);
    EXPECT_EQ(versions.front().number, u"2.3.0");
    EXPECT_EQ(versions.front().date, u"2026-12-02");
    EXPECT_EQ(versions.back().number, u"1.0.0");
    EXPECT_EQ(versions.back().date, u"2026-11-05");

    std::vector<Changelog::Change> all;
    int credited = 0;
    for (std::size_t i = 0; i < versions.size(); ++i) {
        const Changelog::Version& version = versions[i];
        all.insert(all.end(), version.changes.begin(), version.changes.end());
        for (const Changelog::Change& change : version.changes)
            credited += change.wish ? 1 : 0;
        if (i == 0)
            continue;
        // 1.10.0 stands above 1.9.0: the parts compare as numbers, not as text.
        EXPECT_LT(numberParts(version.number), numberParts(versions[i - 1].number)) << version.number.toStdString();
        // Dates written year first with padded zeros sort as text in the order of their days.
        // Equal dates pass, because several versions may come out on one day.
        EXPECT_LE(version.date, versions[i - 1].date) << version.number.toStdString();
    }
    EXPECT_EQ(all.size(), 189U);
    // The three kinds add up to the total above: 101 + 37 + 51 = 189.
    EXPECT_EQ(kindCounts(all), (std::array<int, 3>{101, 37, 51}));
    EXPECT_EQ(credited, 59);

    EXPECT_EQ(kindCounts(versionNumbered("1.21.0").changes), (std::array<int, 3>{6, 2, 6}));
    EXPECT_EQ(kindCounts(versionNumbered("1.27.0").changes), (std::array<int, 3>{0, 0, 5}));
}

TEST(Changelog, EveryChangeIsWrittenInEveryLanguageAndKeepsItsCreditsShort)
{
    for (const Changelog::Version& version : Changelog::versions()) {
        for (const Changelog::Change& change : version.changes) {
            SCOPED_TRACE(change.en().toStdString());
            EXPECT_FALSE(change.en().isEmpty());
            for (Language language : allCases<Language>()) {
                // English is the text the others are compared with and would always equal itself.
                if (language == Language::en)
                    continue;
                EXPECT_FALSE(change.text(language).isEmpty()) << caseName(language);
                EXPECT_NE(change.text(language), change.en()) << caseName(language);
            }
            // Shown to everyone: initials, never someone's address.
            EXPECT_FALSE(change.wish.value_or(QString()).contains(u'@'));
        }
    }
}

TEST(Changelog, KeepsTheRainbowRowAsReleased)
{
    const Changelog::Version& version = versionNumbered("1.18.0");
    // Looked up by its opening words, so the test does not depend on where the change stands in
    // its version.
    const auto rainbow = std::find_if(version.changes.begin(), version.changes.end(),
        [](const Changelog::Change& change) { return change.en().startsWith(u"Rain can now bring"); });
    ASSERT_NE(rainbow, version.changes.end());
    // The doubled full stop belongs to the text as released; tidying it in the data fails here.
    EXPECT_TRUE(rainbow->en().endsWith(u"Effects.."));
    EXPECT_EQ(rainbow->text(Language::zh), u"下雨时现在可以出现一道淡淡的彩虹，在“效果”的“雨”下面打开");
    EXPECT_TRUE(rainbow->text(Language::pt).endsWith(u"nos Efeitos"));
}

// Fills in the English text and leaves the other languages empty. That is enough for a Version
// built directly, whereas parse drops a change that lacks a language.
Changelog::Change changeOf(Kind kind, const char* en)
{
    Changelog::Change change;
    change.kind = kind;
    change.texts.at(std::size_t(Language::en)) = QString::fromLatin1(en);
    return change;
}

// The grouping is stable: a, b, c, d, e, f with c, d and f fixed becomes a, b, e, then c, d, f.
// The kinds at places 2 and 3 mark the border between the groups.
TEST(ChangelogVersion, GroupsItsChangesByKindAndKeepsTheirOrder)
{
    const Changelog::Version version(u"9.9.9"_qs, u"2026-12-24"_qs,
        {changeOf(Kind::new_, "a"), changeOf(Kind::new_, "b"), changeOf(Kind::fixed, "c"), changeOf(Kind::fixed, "d"),
            changeOf(Kind::new_, "e"), changeOf(Kind::fixed, "f")});
    QStringList order;
    for (const Changelog::Change& change : version.changes)
        order.append(change.en());
    EXPECT_EQ(order, (QStringList{u"a"_qs, u"b"_qs, u"e"_qs, u"c"_qs, u"d"_qs, u"f"_qs}));
    EXPECT_EQ(version.changes.at(2).kind, Kind::new_);
    EXPECT_EQ(version.changes.at(3).kind, Kind::fixed);

    EXPECT_TRUE(Changelog::Version(u"1.0.0"_qs, u"2026-11-05"_qs, {}).changes.empty());
}

// A change that parse accepts: a known kind and a text for each language, such as "text zh" under
// "zh". It has no wish; the callers spoil or extend their own copy.
QJsonObject soundChange()
{
    QJsonObject change{{u"kind"_qs, u"improved"_qs}};
    for (Language language : allCases<Language>())
        change.insert(rawValue(language), u"text "_qs + rawValue(language));
    return change;
}

QByteArray historyOf(const QJsonArray& changes, const QString& number = u"1.2.3"_qs)
{
    const QJsonObject version{{u"number"_qs, number}, {u"date"_qs, u"2026-11-06"_qs}, {u"changes"_qs, changes}};
    return QJsonDocument(QJsonObject{{u"versions"_qs, QJsonArray{version}}}).toJson();
}

TEST(ChangelogParse, LeavesOutWhatIsNotSoundAndKeepsTheRest)
{
    // Five changes go in and two come out: the plain one and the credited one. A lacking language,
    // an unknown kind and an empty wish each cost the change they are in, not the version around
    // it.
    QJsonObject withoutChinese = soundChange();
    withoutChinese.remove(u"zh"_qs);
    QJsonObject unknownKind = soundChange();
    unknownKind.insert(u"kind"_qs, u"removed"_qs);
    QJsonObject emptyCredit = soundChange();
    emptyCredit.insert(u"wish"_qs, u""_qs);
    QJsonObject credited = soundChange();
    credited.insert(u"wish"_qs, u"A.B."_qs);

    const std::vector<Changelog::Version> read
        = Changelog::parse(historyOf({withoutChinese, soundChange(), unknownKind, emptyCredit, credited}));
    ASSERT_EQ(read.size(), 1U);
    ASSERT_EQ(read.front().changes.size(), 2U);
    EXPECT_EQ(read.front().changes.front().kind, Kind::improved);
    EXPECT_EQ(read.front().changes.front().text(Language::zh), u"text zh");
    EXPECT_FALSE(read.front().changes.front().wish);
    EXPECT_EQ(read.front().changes.back().wish, u"A.B.");

    // Here the change is sound but the version's number is not, and the whole version goes. Text
    // that breaks off and a top level that is no object give an empty list.
    EXPECT_TRUE(Changelog::parse(historyOf({soundChange()}, u"v1.2"_qs)).empty());
    EXPECT_TRUE(Changelog::parse("{\"versions\": [").empty());
    EXPECT_TRUE(Changelog::parse("[]").empty());
}

} // namespace
} // namespace nivola::news
