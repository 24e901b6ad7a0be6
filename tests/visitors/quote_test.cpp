/*
 * Checks the quote lists and the rounds in which they are shown. A round is the list of indices
 * still to come, kept in Defaults under a key of its own for each language. quotes::next takes one
 * index out of it and starts a full round when none is left. FixedRandom makes the choice
 * predictable, and the last test puts damaged rounds into the store beforehand.
 */
#include "platform/defaults.h"
#include "support/fixed_random.h"
#include "visitors/gift/quote.h"
#include "visitors/layer.h"

#include <QTemporaryDir>
#include <array>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>

namespace nivola::visitors {
namespace {

using namespace Qt::StringLiterals;

// Written out by hand, so a new language is tested once it is added here too.
constexpr std::array languages{Language::en, Language::ja, Language::es, Language::de, Language::fr, Language::ko,
    Language::ru, Language::pt, Language::it, Language::tr, Language::nl, Language::pl, Language::uk, Language::zh};

class QuoteTest : public ::testing::Test {
protected:
    QTemporaryDir m_folder;
    Defaults m_defaults{m_folder.filePath(u"defaults.json"_s)};
    test::FixedRandom m_random;
};

TEST_F(QuoteTest, EveryLanguageHasItsListAndKey)
{
    for (Language language : languages) {
        SCOPED_TRACE(platform::CaseNames<Language>::name(language));
        const std::vector<Quote>& list = quotes::list(language);
        ASSERT_FALSE(list.empty());
        for (const Quote& quote : list) {
            EXPECT_FALSE(quote.text.trimmed().isEmpty());
            // The author may be missing, but when present must not be blank.
            EXPECT_TRUE(!quote.by || !quote.by->trimmed().isEmpty());
        }
    }
    EXPECT_EQ(quotes::key(Language::en), u"quotesLeft"_s);
    EXPECT_EQ(quotes::key(Language::ja), u"quotesLeftJa"_s);
    EXPECT_EQ(quotes::key(Language::zh), u"quotesLeftZh"_s);
}

TEST_F(QuoteTest, EachRoundShowsEveryQuoteOncePerLanguage)
{
    const std::vector<Quote>& english = quotes::list(Language::en);
    const std::size_t n = english.size();
    for (double fraction : {0.0, 0.5, 0.999}) {
        SCOPED_TRACE(fraction);
        // Forgetting the round makes each fraction start from a full list; 0.999 tests the far end
        // of the choice.
        m_defaults.remove(quotes::key(Language::en));
        m_random.fraction = fraction;
        std::set<QString> seen;
        for (std::size_t k = 0; k < n; ++k)
            seen.insert(quotes::next(Language::en, m_defaults, m_random).text);
        // The set holds texts, so two entries with the same text in the list would fail here as
        // well.
        EXPECT_EQ(seen.size(), n);
        EXPECT_EQ(m_defaults.list(quotes::key(Language::en))->size(), 0U);
        quotes::next(Language::en, m_defaults, m_random); // a new round
        // The emptied round was refilled with n indices and one was taken at once.
        EXPECT_EQ(m_defaults.list(quotes::key(Language::en))->size(), n - 1);
    }
    // Drawing English quotes must not create a round for another language.
    EXPECT_FALSE(m_defaults.contains(quotes::key(Language::de)));
}

TEST_F(QuoteTest, UnreadableOrStaleRoundsAreMended)
{
    const QString key = quotes::key(Language::de);
    const std::vector<Quote>& german = quotes::list(Language::de);
    m_random.fraction = 0;
    // Indices past the list are dropped, the rest kept in their order.
    m_defaults.setList(key, nlohmann::json::array({9999, 2, -1, 1}));
    EXPECT_EQ(quotes::next(Language::de, m_defaults, m_random), german[2]);
    EXPECT_EQ(*m_defaults.list(key), nlohmann::json::array({1}));
    // A round that is not a list of integers starts anew.
    for (const nlohmann::json& stored : {nlohmann::json::array({1, "two"}), nlohmann::json::array({1.5})}) {
        m_defaults.setList(key, stored);
        // Index 0 shows a full new round: keeping the valid 1 from the first array would have
        // given german[1].
        EXPECT_EQ(quotes::next(Language::de, m_defaults, m_random), german[0]);
        EXPECT_EQ(m_defaults.list(key)->size(), german.size() - 1);
    }
    m_defaults.setText(key, u"broken"_s);
    EXPECT_EQ(quotes::next(Language::de, m_defaults, m_random), german[0]);
}

} // namespace
} // namespace nivola::visitors
