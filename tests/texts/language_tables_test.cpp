/*
 * Checks that a table of texts is built once per language, on the first request, and that later
 * requests get the same object. Two tests give LanguageTables a build function of their own, to
 * count, delay or record the builds. The other two go through strings(), the program's shared
 * tables. Tables are compared by address, since equal texts alone would not rule out a second
 * build.
 */
#include "texts/language_tables.h"
#include "texts/layer.h"
#include "texts/strings.h"
#include "texts/texts_file.h"
#include "texts_test_support.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace nivola::texts {
namespace {

using namespace Qt::StringLiterals;

TEST(LanguageTables, TwoFirstAsksAtOnceBuildTheTableOnce)
{
    std::atomic<int> asking = 0;
    std::atomic<int> builds = 0;
    // The build waits until both threads are on their way in, so the second one asks while the
    // first is still building.
    LanguageTables<Strings> tables([&](Language) {
        ++builds;
        while (asking.load() < 2)
            std::this_thread::yield();
        Strings table;
        table.menu.snow = u"Snow"_s;
        return table;
    });

    const Strings* seen[2] = {};
    auto ask = [&](int i) {
        // Counted before asking: the build spins until this reaches 2, so counting after table()
        // would hang both threads.
        ++asking;
        seen[i] = &tables.table(Language::ko);
    };
    std::thread first(ask, 0);
    std::thread second(ask, 1);
    // seen is a plain array, so both threads are joined before it is read.
    first.join();
    second.join();

    EXPECT_EQ(builds.load(), 1);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0]->menu.snow, u"Snow"_s);
}

TEST(LanguageTables, EachLanguageIsBuiltOnceWhenFirstAskedFor)
{
    QList<Language> built;
    LanguageTables<Strings> tables([&](Language language) {
        built.append(language);
        return Strings();
    });

    const Strings& german = tables.table(Language::de);
    EXPECT_EQ(&tables.table(Language::de), &german);
    EXPECT_NE(&tables.table(Language::fr), &german);
    EXPECT_EQ(built, QList<Language>({Language::de, Language::fr}));
}

TEST(LanguageTables, LanguagesWithoutTablesYetReadEnglish)
{
    const Strings& english = strings(Language::en);
    for (Language language : allCases<Language>()) {
        // English always takes part; another language does so only while its file is empty.
        if (language != Language::en && !textsFile(language).isEmpty())
            continue;
        const Strings& table = strings(language);
        EXPECT_EQ(&strings(language), &table);
        EXPECT_EQ(test::plainTexts(table), test::plainTexts(english)) << rawValue(language).toStdString();
        EXPECT_EQ(table.review.stars(1), u"1 star"_s);
    }
}

TEST(LanguageTables, TheProgramsTablesAreSharedAcrossThreads)
{
    const Strings* seen[4] = {};
    std::thread threads[4];
    // i is captured by value, since the loop changes it while the threads run.
    for (int i = 0; i < 4; ++i)
        threads[i] = std::thread([&seen, i] { seen[i] = &strings(Language::pl); });
    for (std::thread& thread : threads)
        thread.join();
    for (const Strings* table : seen)
        EXPECT_EQ(table, seen[0]);
}

} // namespace
} // namespace nivola::texts
