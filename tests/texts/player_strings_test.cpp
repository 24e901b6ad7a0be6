/*
 * Checks the player texts across languages: that they are all there, take the right plural form,
 * and carry names through unchanged. The tests read the shared tables from playerStrings(); one
 * also loads each file into a fresh table, because loadTexts() returns the list of faults.
 * forEachPlayerField passes a key and a field to a generic lambda, which tells plain texts from
 * rules by the field's type. The last test guards that field list, on which the completeness
 * checks depend.
 */
#include "texts/complete_languages.h"
#include "texts/layer.h"
#include "texts/player_strings.h"
#include "texts/texts_file.h"
#include "texts_test_support.h"

#include <QSet>
#include <gtest/gtest.h>
#include <limits>

namespace nivola::texts {
namespace {

using namespace Qt::StringLiterals;

// Maps each key to its plain text and leaves the rules out. The type test has to be "if
// constexpr": the lambda is compiled once per field type, and inserting a rule as a QString would
// not compile. A key listed twice would overwrite its first entry and make the map smaller.
QMap<QString, QString> plainTexts(const PlayerStrings& table)
{
    QMap<QString, QString> texts;
    forEachPlayerField(table, [&](QLatin1StringView key, const auto& field) {
        if constexpr (std::is_same_v<std::decay_t<decltype(field)>, QString>)
            texts.insert(key, field);
    });
    return texts;
}

// Every language writes every text in its own words, reads its file without a fault and fills
// every rule. "#" is the rank's heading everywhere, and a few languages say "Avatar" too.
TEST(PlayerStrings, EveryLanguageIsCompleteInItsOwnWords)
{
    const QMap<QString, QString> english = plainTexts(playerStrings(Language::en));
    // 44 of the 52 fields are plain texts; the other eight are rules. Adding a plain text changes
    // both numbers.
    EXPECT_EQ(english.size(), 44);
    // A set drops duplicates, so two languages with the same first title leave it smaller than the
    // list of languages.
    QSet<QString> titles;
    for (Language language : completeLanguages) {
        const QString code = rawValue(language);
        const PlayerStrings& table = playerStrings(language);
        // Loaded only for its list of faults; comparing with an empty list prints the faults
        // themselves when the check fails.
        PlayerStrings fresh;
        EXPECT_EQ(loadTexts(fresh, textsFile(language)), QStringList()) << code.toStdString();
        const QMap<QString, QString> texts = plainTexts(table);
        for (auto text = texts.begin(); text != texts.end(); ++text) {
            EXPECT_FALSE(text.value().isEmpty()) << code.toStdString() << ' ' << text.key().toStdString();
            // Three separate dots are refused; the single character … is the form to use, as
            // saving shows below.
            EXPECT_FALSE(text.value().contains(u"..."_s)) << code.toStdString() << ' ' << text.key().toStdString();
            const bool mayMatch = text.key() == u"player.rank"_s
                || (text.key() == u"player.avatar"_s
                    && (language == Language::es || language == Language::de || language == Language::fr));
            if (language != Language::en && !mayMatch) {
                EXPECT_NE(text.value(), english.value(text.key()))
                    << code.toStdString() << ' ' << text.key().toStdString();
            }
        }
        EXPECT_EQ(table.rank, u"#"_s);
        EXPECT_TRUE(table.leaderboardLine.contains(u"Glacivar"_s)) << code.toStdString();
        EXPECT_TRUE(table.saving.endsWith(u'…')) << code.toStdString();
        titles.insert(table.firstTitle);
        forEachPlayerField(table, [&](QLatin1StringView key, const auto& field) {
            // An unset rule would crash only when called, so the pointer itself is checked here.
            if constexpr (std::is_pointer_v<std::decay_t<decltype(field)>>) {
                EXPECT_NE(field, nullptr) << code.toStdString() << ' ' << key.data();
            }
        });
    }
    EXPECT_EQ(titles.size(), qsizetype(completeLanguages.size()));
}

TEST(PlayerStrings, GivenRowsAreKept)
{
    // Wording fixed word for word: a change to one of these texts in a language file needs the
    // same change here.
    const struct {
        Language language;
        QString firstTitle, leaderboard, letsPlay, newBadge;
    } rows[] = {
        {Language::en, u"Pick your player name"_s, u"Leaderboard"_s, u"Let's play"_s, u"New"_s},
        {Language::ja, u"プレイヤー名を決めよう"_s, u"ランキング"_s, u"遊ぼう！"_s, u"NEW"_s},
        {Language::de, u"Wähle deinen Spielernamen"_s, u"Bestenliste"_s, u"Los geht's"_s, u"Neu"_s},
        {Language::ko, u"플레이어 이름을 정해 주세요"_s, u"순위표"_s, u"시작하기"_s, u"NEW"_s},
        {Language::uk, u"Обери нік"_s, u"Рейтинг"_s, u"Граймо!"_s, u"Нове"_s},
        {Language::zh, u"起个玩家名"_s, u"排行榜"_s, u"开玩吧"_s, u"新"_s},
    };
    for (const auto& row : rows) {
        const PlayerStrings& table = playerStrings(row.language);
        EXPECT_EQ(table.firstTitle, row.firstTitle);
        EXPECT_EQ(table.leaderboard, row.leaderboard);
        EXPECT_EQ(table.letsPlay, row.letsPlay);
        EXPECT_EQ(table.newBadge, row.newBadge);
    }
    EXPECT_EQ(playerStrings(Language::fr).tryThese, u"Essaie l'un de ceux-ci :"_s);
    EXPECT_EQ(playerStrings(Language::de).saving, u"Wird gespeichert …"_s);
}

// Each row names its rule by a pointer to member, so one row type serves every language and rule;
// the loop then takes that member from the row's table.
TEST(PlayerStrings, CountsTakeTheirLanguagesForms)
{
    using Rule = PlayerStrings::CountRule PlayerStrings::*;
    // Russian goes by the last digits: 21 ends in 1 and takes очко, while 111 ends in 11 and takes
    // очков. It ignores the sign, so -21 reads like 21. English uses the singular for 1 alone, so
    // -1 is plural. French points take the singular at 0 and -1, the plural from 2 and -2 on.
    // English points group thousands, 1,250, but pointsWon writes +1250 and keeps the plural at 1.
    // pointsLost puts U+2212 in front, not the hyphen that a negative count has.
    const struct {
        Language language;
        Rule rule;
        qint64 count;
        QString expected;
    } cases[] = {
        {Language::en, &PlayerStrings::points, 1, u"1 point"_s},
        {Language::en, &PlayerStrings::points, 0, u"0 points"_s},
        {Language::en, &PlayerStrings::points, 1250, u"1,250 points"_s},
        {Language::en, &PlayerStrings::points, 1000000, u"1,000,000 points"_s},
        {Language::en, &PlayerStrings::points, -1, u"-1 points"_s},
        {Language::en, &PlayerStrings::points, -1250, u"-1,250 points"_s},
        {Language::de, &PlayerStrings::points, 1250, u"1250 Punkte"_s},
        {Language::de, &PlayerStrings::points, 1, u"1 Punkt"_s},
        {Language::en, &PlayerStrings::pointsWon, 1, u"+1 points"_s},
        {Language::en, &PlayerStrings::pointsLost, 1, u"\u22121 points"_s},
        {Language::en, &PlayerStrings::pointsWon, 1250, u"+1250 points"_s},
        {Language::ja, &PlayerStrings::pointsWon, 100, u"+100ポイント"_s},
        {Language::ru, &PlayerStrings::pointsWon, 100, u"+100 очков"_s},
        {Language::pl, &PlayerStrings::pointsLost, 20, u"\u221220 punktów"_s},
        {Language::uk, &PlayerStrings::pointsLost, 20, u"\u221220 балів"_s},
        {Language::es, &PlayerStrings::pointsWon, 1, u"+1 punto"_s},
        {Language::it, &PlayerStrings::pointsLost, 1, u"\u22121 punto"_s},
        {Language::fr, &PlayerStrings::points, 0, u"0 point"_s},
        {Language::fr, &PlayerStrings::points, -1, u"-1 point"_s},
        {Language::fr, &PlayerStrings::points, -2, u"-2 points"_s},
        {Language::fr, &PlayerStrings::pointsWon, 0, u"+0 point"_s},
        {Language::fr, &PlayerStrings::pointsWon, -5, u"+-5 point"_s},
        {Language::fr, &PlayerStrings::pointsWon, 2, u"+2 points"_s},
        {Language::ru, &PlayerStrings::points, 1, u"1 очко"_s},
        {Language::ru, &PlayerStrings::points, 2, u"2 очка"_s},
        {Language::ru, &PlayerStrings::points, 5, u"5 очков"_s},
        {Language::ru, &PlayerStrings::points, 11, u"11 очков"_s},
        {Language::ru, &PlayerStrings::points, 21, u"21 очко"_s},
        {Language::ru, &PlayerStrings::points, 22, u"22 очка"_s},
        {Language::ru, &PlayerStrings::points, 111, u"111 очков"_s},
        {Language::ru, &PlayerStrings::points, 112, u"112 очков"_s},
        {Language::ru, &PlayerStrings::points, -21, u"-21 очко"_s},
        {Language::uk, &PlayerStrings::needMore, 3, u"Ще 3 бали, і він відкриється."_s},
        {Language::pl, &PlayerStrings::points, 1, u"1 punkt"_s},
        {Language::pl, &PlayerStrings::points, -1, u"1 punkt"_s},
        {Language::pl, &PlayerStrings::points, 0, u"0 punktów"_s},
        {Language::pl, &PlayerStrings::points, 2, u"2 punkty"_s},
        {Language::pl, &PlayerStrings::points, 12, u"12 punktów"_s},
        {Language::pl, &PlayerStrings::points, 21, u"21 punktów"_s},
        {Language::pl, &PlayerStrings::points, 22, u"22 punkty"_s},
        {Language::pl, &PlayerStrings::points, -22, u"-22 punkty"_s},
        {Language::pl, &PlayerStrings::needMore, 1, u"Jeszcze 1 punkt, żeby go odblokować."_s},
        {Language::en, &PlayerStrings::needMore, 700, u"Win 700 more points to unlock this one."_s},
        {Language::zh, &PlayerStrings::points, 5, u"5 分"_s},
    };
    // The inner parentheses are needed: a call binds tighter than .*, so the member must be
    // fetched before it is called.
    for (const auto& row : cases)
        EXPECT_EQ((playerStrings(row.language).*row.rule)(row.count), row.expected)
            << rawValue(row.language).toStdString() << ' ' << row.count;
}

// The three counts choose their forms apart from one another. Polish 21, 22 and 25 give wygranych,
// przegrane and remisów: 22 takes the form for a few, 21 and 25 the one for many.
TEST(PlayerStrings, EachCountOfTheRecordTakesItsOwnForm)
{
    const struct {
        Language language;
        // Same order as record()'s arguments. All three share one type, so a swap would still
        // compile; only the expected text would show it.
        qint64 wins, losses, draws;
        QString expected;
    } cases[] = {
        {Language::en, 3, 1, 0, u"3 won, 1 lost, 0 drawn"_s},
        {Language::fr, 0, 1, 2, u"0 victoire, 1 défaite, 2 nuls"_s},
        {Language::es, 1, 2, 0, u"1 victoria, 2 derrotas, 0 empates"_s},
        {Language::pl, 21, 22, 25, u"21 wygranych, 22 przegrane, 25 remisów"_s},
        {Language::ru, 1, 3, 5, u"1 победа, 3 поражения, 5 ничьих"_s},
        {Language::ja, 2, 1, 0, u"2勝 1敗 0分"_s},
    };
    for (const auto& row : cases)
        EXPECT_EQ(playerStrings(row.language).record(row.wins, row.losses, row.draws), row.expected);
}

// A name goes in as it is: placeholders, braces and blanks stay, an empty name leaves the
// blanks around it.
TEST(PlayerStrings, NamesGoInCharacterForCharacter)
{
    const PlayerStrings& en = playerStrings(Language::en);
    EXPECT_EQ(en.blockedTitle(QString()), u"You blocked "_s);
    EXPECT_EQ(en.wantsChat(QString()), u" wants to chat"_s);
    // Russian has words on both sides of the name, so an empty one leaves two blanks in a row, and
    // neither is trimmed.
    EXPECT_EQ(playerStrings(Language::ru).blockedTitle(QString()), u"Игрок  заблокирован"_s);
    for (const QString& name : test::oddNames) {
        // The expected text is joined with +, so nothing inside a name can act as a placeholder on
        // this side of the comparison.
        EXPECT_EQ(en.wantsChat(name), name + u" wants to chat"_s);
        EXPECT_EQ(en.mutedLine(name), u"You muted "_s + name + u". You won't see their messages."_s);
    }
    // The name itself holds {name} and {n}: a rule that searched the text again after putting the
    // name in would replace them. The Hebrew letters must come through with no direction marks
    // added.
    EXPECT_EQ(en.blockedTitle(u"{name} {n} \u05d0\u05d1"_s), u"You blocked {name} {n} \u05d0\u05d1"_s);
}

// The most negative count has no signed magnitude; every counted text still has a form for it.
TEST(PlayerStrings, TheExtremeCountsHaveATextEverywhere)
{
    for (Language language : completeLanguages) {
        const PlayerStrings& table = playerStrings(language);
        // Negating the minimum overflows a signed 64-bit integer, so a rule must find its plural
        // form without doing that.
        for (qint64 count : {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()}) {
            for (auto rule : {table.points, table.pointsWon, table.pointsLost, table.needMore})
                EXPECT_FALSE(rule(count).isEmpty());
            EXPECT_FALSE(table.record(count, count, count).isEmpty());
        }
    }
    // The number ends in 08, so its last digit is 8 and it takes the form for many, очков. The
    // sign and all 19 digits must be kept.
    EXPECT_EQ(playerStrings(Language::ru).points(std::numeric_limits<qint64>::min()), u"-9223372036854775808 очков"_s);
}

// A member added to the table but not to its field list would be missed by the loader.
TEST(PlayerStrings, TheFieldListCoversEveryMemberOnce)
{
    // Adds up the sizes of the listed fields and compares the sum with the whole struct, so a
    // member left out makes it too small. This works only while the struct has no padding: a lone
    // bool would break the equality even when listed.
    std::size_t size = 0;
    QSet<QString> keys;
    int fields = 0;
    forEachPlayerField(playerStrings(Language::en), [&](QLatin1StringView key, const auto& field) {
        size += sizeof(field);
        keys.insert(key);
        ++fields;
    });
    EXPECT_EQ(size, sizeof(PlayerStrings));
    // Catches a key used twice, which the sum of sizes cannot see.
    EXPECT_EQ(keys.size(), fields);
    EXPECT_EQ(fields, 52);
}

} // namespace
} // namespace nivola::texts
