/*
 * Gives a PlayerStrings table its rule functions for one language. All wording sits in allRules,
 * one row per language; the function templates read their row and fill its patterns through
 * counted, for numbers, or named, for player names. setPlayerRules turns the language known at run
 * time into a template argument, and setRules then stores the addresses of the functions made for
 * it. The language is thus fixed in each function, so a caller passes just the counts or the name,
 * and nothing here changes after start-up.
 */
#include "texts/player_rules.h"

#include "texts/layer.h"
#include "texts/player_strings.h"

#include <QLocale>
#include <QStringView>
#include <array>
#include <utility>

namespace nivola::texts {

using namespace Qt::StringLiterals;

namespace {

// How a language picks among the forms of a counted text.
enum class Plural : quint8 {
    // The count never changes the wording.
    oneForm,
    exactlyOne, // the first form for 1 alone
    belowTwo, // the first form for every count below 2, negative ones too
    magnitudeAtMostOne, // the first form for -1, 0 and 1
    eastSlavic, // 1, 21, 31... / 2-4, 22-24... / the rest, by the count's magnitude
    polish, // 1 alone / 2-4, 22-24... / the rest, by the count's magnitude
};

// The forms of one counted text in the order the rule numbers them; "{n}" stands for the count.
struct Counted {
    // The rule sets how many forms must be filled: one for oneForm, three for eastSlavic and
    // polish, two for the others. The rest stay empty and are never picked; a needed form left
    // empty would show as an empty text.
    Plural rule;
    std::array<QStringView, 3> forms;
};

// Everything a language's rules are made of. The patterns hold "{w}", "{l}" and "{d}" for the
// record's three counted parts and "{name}" for a player's name.
struct LanguageRules {
    // For English just the form for 1 is read from here, since points writes the other counts
    // itself.
    Counted points;
    // Kept apart from points because a sign can change the form: English has "1 point" but "+1
    // points", and French picks by another rule.
    Counted pointsAfterSign;
    // Whole sentences, since the noun that changes with the count sits inside them.
    Counted needMore;
    // Holds each of the three marks once, in whatever order and with whatever words the language
    // needs.
    QStringView recordPattern;
    // Bare numbers where the pattern already names the results, as in English; number and noun
    // together where the noun changes with the count, as in Spanish.
    Counted recordWins, recordLosses, recordDraws;
    // Each must contain "{name}", because named cuts the pattern there without checking that it
    // was found.
    QStringView wantsChat, mutedLine, blockedTitle;
};

// The count alone, for records whose pattern carries the words.
constexpr Counted plain{Plural::oneForm, {u"{n}", {}, {}}};

// Unsigned, so the most negative count has a magnitude too.
constexpr quint64 magnitude(qint64 count)
{
    // The cast wraps a negative count round 2^64 and the subtraction wraps it back: -5 becomes
    // 2^64 - 5, then 5. Negating the signed value instead would overflow for the lowest qint64.
    return count < 0 ? 0 - static_cast<quint64>(count) : static_cast<quint64>(count);
}

// True when the last digit is 2, 3 or 4, except in numbers ending in 12, 13 or 14: 3, 22 and 104
// pass, while 12 and 113 do not.
constexpr bool isFew(quint64 m)
{
    return m % 10 >= 2 && m % 10 <= 4 && (m % 100 < 12 || m % 100 > 14);
}

// Returns the place in Counted::forms for this count. Its results must stay within the forms that
// each rule's texts fill in.
constexpr std::size_t formIndex(Plural rule, qint64 count)
{
    switch (rule) {
    case Plural::oneForm:
        return 0;
    case Plural::exactlyOne:
        // Zero and negative counts take the second form, as in "0 points".
        return count == 1 ? 0 : 1;
    case Plural::belowTwo:
        return count < 2 ? 0 : 1;
    case Plural::magnitudeAtMostOne:
        // Differs from belowTwo on counts under -1: -5 takes the second form here and the first
        // one there.
        return count >= -1 && count <= 1 ? 0 : 1;
    case Plural::eastSlavic: {
        const quint64 m = magnitude(count);
        // 1, 21 and 101 end here; 11 and 111 do not, and as their last digit is no 2 to 4 either,
        // they get the third form.
        if (m % 10 == 1 && m % 100 != 11)
            return 0;
        return isFew(m) ? 1 : 2;
    }
    case Plural::polish: {
        const quint64 m = magnitude(count);
        // Unlike the East Slavic rule, 21 does not count as one: it goes on to isFew, fails there
        // and takes the third form, while 22 takes the second.
        if (m == 1)
            return 0;
        return isFew(m) ? 1 : 2;
    }
    }
    // Reached just for a value outside the enum; the first form is the one that every text has.
    return 0;
}

// Picks the form for the count and writes the number in place of "{n}": the Russian points give
// "22 очка" for 22. A form that spells out its 1 has no mark, so the replace leaves it as it is.
// QString::number adds no thousands separators.
QString counted(const Counted& text, qint64 count)
{
    QString form = text.forms[formIndex(text.rule, count)].toString();
    return form.replace(u"{n}"_s, QString::number(count));
}

// The name joins by concatenation, so whatever it holds ("{n}", "%1") stays as it is.
QString named(QStringView pattern, const QString& name)
{
    // Just the first "{name}" is replaced. The pattern must hold one, as a position of -1 is no
    // valid length for first().
    const qsizetype at = pattern.indexOf(u"{name}");
    // 6 is the length of "{name}". In "You blocked {name}" the mark starts at 12, so the text
    // before it is kept and the part from 18 on is empty.
    return pattern.first(at).toString() + name + pattern.sliced(at + 6).toString();
}

// The rows must follow the order of the Language cases, because rules() uses the case's value as
// the index. The views point at string literals, which live as long as the program.
constexpr std::array<LanguageRules, 14> allRules{{
    // en
    {{Plural::exactlyOne, {u"1 point", u"{n} points", {}}}, {Plural::oneForm, {u"{n} points", {}, {}}},
        {Plural::oneForm, {u"Win {n} more points to unlock this one.", {}, {}}}, u"{w} won, {l} lost, {d} drawn", plain,
        plain, plain, u"{name} wants to chat", u"You muted {name}. You won't see their messages.",
        u"You blocked {name}"},
    // ja
    {{Plural::oneForm, {u"{n}ポイント", {}, {}}}, {Plural::oneForm, {u"{n}ポイント", {}, {}}},
        {Plural::oneForm, {u"あと{n}ポイントで使えるようになります。", {}, {}}}, u"{w}勝 {l}敗 {d}分", plain, plain,
        plain, u"{name}さんがチャットしたがっています", u"{name}さんをミュートしました。メッセージは表示されません。",
        u"{name}さんをブロックしました"},
    // es
    {{Plural::exactlyOne, {u"1 punto", u"{n} puntos", {}}}, {Plural::exactlyOne, {u"1 punto", u"{n} puntos", {}}},
        {Plural::oneForm, {u"Gana {n} puntos más para desbloquearlo.", {}, {}}}, u"{w}, {l}, {d}",
        {Plural::exactlyOne, {u"{n} victoria", u"{n} victorias", {}}},
        {Plural::exactlyOne, {u"{n} derrota", u"{n} derrotas", {}}},
        {Plural::exactlyOne, {u"{n} empate", u"{n} empates", {}}}, u"{name} quiere chatear",
        u"Silenciaste a {name}. No verás sus mensajes.", u"Bloqueaste a {name}"},
    // de
    {{Plural::exactlyOne, {u"1 Punkt", u"{n} Punkte", {}}}, {Plural::exactlyOne, {u"1 Punkt", u"{n} Punkte", {}}},
        {Plural::oneForm, {u"Noch {n} Punkte, dann gehört er dir.", {}, {}}},
        u"{w} gewonnen, {l} verloren, {d} unentschieden", plain, plain, plain, u"{name} möchte chatten",
        u"Du hast {name} stummgeschaltet. Du siehst die Nachrichten nicht mehr.", u"Du hast {name} blockiert"},
    // fr
    {{Plural::magnitudeAtMostOne, {u"{n} point", u"{n} points", {}}},
        {Plural::belowTwo, {u"{n} point", u"{n} points", {}}},
        {Plural::oneForm, {u"Encore {n} points pour le débloquer.", {}, {}}}, u"{w}, {l}, {d}",
        {Plural::belowTwo, {u"{n} victoire", u"{n} victoires", {}}},
        {Plural::belowTwo, {u"{n} défaite", u"{n} défaites", {}}}, {Plural::belowTwo, {u"{n} nul", u"{n} nuls", {}}},
        u"{name} veut discuter", u"{name} est en sourdine. Tu ne verras plus ses messages.", u"Tu as bloqué {name}"},
    // ko
    {{Plural::oneForm, {u"{n}점", {}, {}}}, {Plural::oneForm, {u"{n}점", {}, {}}},
        {Plural::oneForm, {u"{n}포인트 더 모으면 열려요.", {}, {}}}, u"{w}승 {l}패 {d}무", plain, plain, plain,
        u"{name}님이 채팅하고 싶어해요", u"{name}님을 음소거했어요. 메시지가 더 이상 보이지 않아요.",
        u"{name}님을 차단했어요"},
    // ru
    {{Plural::eastSlavic, {u"{n} очко", u"{n} очка", u"{n} очков"}},
        {Plural::eastSlavic, {u"{n} очко", u"{n} очка", u"{n} очков"}},
        {Plural::eastSlavic,
            {u"Ещё {n} очко, и он откроется.", u"Ещё {n} очка, и он откроется.", u"Ещё {n} очков, и он откроется."}},
        u"{w}, {l}, {d}", {Plural::eastSlavic, {u"{n} победа", u"{n} победы", u"{n} побед"}},
        {Plural::eastSlavic, {u"{n} поражение", u"{n} поражения", u"{n} поражений"}},
        {Plural::eastSlavic, {u"{n} ничья", u"{n} ничьи", u"{n} ничьих"}}, u"{name} хочет поболтать",
        u"{name} теперь без звука. Ты не увидишь этих сообщений.", u"Игрок {name} заблокирован"},
    // pt
    {{Plural::exactlyOne, {u"1 ponto", u"{n} pontos", {}}}, {Plural::exactlyOne, {u"1 ponto", u"{n} pontos", {}}},
        {Plural::oneForm, {u"Ganha mais {n} pontos para o desbloquear.", {}, {}}}, u"{w}, {l}, {d}",
        {Plural::exactlyOne, {u"{n} vitória", u"{n} vitórias", {}}},
        {Plural::exactlyOne, {u"{n} derrota", u"{n} derrotas", {}}},
        {Plural::exactlyOne, {u"{n} empate", u"{n} empates", {}}}, u"{name} quer conversar",
        u"Silenciaste {name}. Não vais ver as mensagens.", u"Bloqueaste {name}"},
    // it
    {{Plural::exactlyOne, {u"1 punto", u"{n} punti", {}}}, {Plural::exactlyOne, {u"1 punto", u"{n} punti", {}}},
        {Plural::oneForm, {u"Ancora {n} punti per sbloccarlo.", {}, {}}}, u"{w}, {l}, {d}",
        {Plural::exactlyOne, {u"{n} vittoria", u"{n} vittorie", {}}},
        {Plural::exactlyOne, {u"{n} sconfitta", u"{n} sconfitte", {}}},
        {Plural::exactlyOne, {u"{n} pareggio", u"{n} pareggi", {}}}, u"{name} vuole chattare",
        u"Hai silenziato {name}. Non vedrai i suoi messaggi.", u"Hai bloccato {name}"},
    // tr
    {{Plural::oneForm, {u"{n} puan", {}, {}}}, {Plural::oneForm, {u"{n} puan", {}, {}}},
        {Plural::oneForm, {u"Açmak için {n} puan daha kazan.", {}, {}}},
        u"{w} galibiyet, {l} mağlubiyet, {d} beraberlik", plain, plain, plain, u"{name} sohbet etmek istiyor",
        u"{name} susturuldu. Mesajlarını görmeyeceksin.", u"{name} engellendi"},
    // nl
    {{Plural::exactlyOne, {u"1 punt", u"{n} punten", {}}}, {Plural::exactlyOne, {u"1 punt", u"{n} punten", {}}},
        {Plural::oneForm, {u"Nog {n} punten om deze te ontgrendelen.", {}, {}}},
        u"{w} gewonnen, {l} verloren, {d} gelijk", plain, plain, plain, u"{name} wil chatten",
        u"Je hebt {name} gedempt. Je ziet die berichten niet meer.", u"Je hebt {name} geblokkeerd"},
    // pl
    {{Plural::polish, {u"1 punkt", u"{n} punkty", u"{n} punktów"}},
        {Plural::polish, {u"1 punkt", u"{n} punkty", u"{n} punktów"}},
        {Plural::polish,
            {u"Jeszcze 1 punkt, żeby go odblokować.", u"Jeszcze {n} punkty, żeby go odblokować.",
                u"Jeszcze {n} punktów, żeby go odblokować."}},
        u"{w}, {l}, {d}", {Plural::polish, {u"1 wygrana", u"{n} wygrane", u"{n} wygranych"}},
        {Plural::polish, {u"1 przegrana", u"{n} przegrane", u"{n} przegranych"}},
        {Plural::polish, {u"1 remis", u"{n} remisy", u"{n} remisów"}}, u"{name} chce pogadać",
        u"Wyciszono {name}. Nie zobaczysz już tych wiadomości.", u"Zablokowano {name}"},
    // uk
    {{Plural::eastSlavic, {u"{n} бал", u"{n} бали", u"{n} балів"}},
        {Plural::eastSlavic, {u"{n} бал", u"{n} бали", u"{n} балів"}},
        {Plural::eastSlavic,
            {u"Ще {n} бал, і він відкриється.", u"Ще {n} бали, і він відкриється.",
                u"Ще {n} балів, і він відкриється."}},
        u"{w}, {l}, {d}", {Plural::eastSlavic, {u"{n} перемога", u"{n} перемоги", u"{n} перемог"}},
        {Plural::eastSlavic, {u"{n} поразка", u"{n} поразки", u"{n} поразок"}},
        {Plural::eastSlavic, {u"{n} нічия", u"{n} нічиї", u"{n} нічиїх"}}, u"{name} хоче поговорити",
        u"{name} тепер без звуку. Ти не бачитимеш цих повідомлень.", u"Гравця {name} заблоковано"},
    // zh
    {{Plural::oneForm, {u"{n} 分", {}, {}}}, {Plural::oneForm, {u"{n} 分", {}, {}}},
        {Plural::oneForm, {u"再赢 {n} 积分即可解锁。", {}, {}}}, u"{w} 胜 {l} 负 {d} 平", plain, plain, plain,
        u"{name} 想和你聊天", u"已屏蔽 {name}，你不会再看到对方的消息。", u"你已拉黑 {name}"},
}};
// Stops the build when a language is added without a row. It compares the counts alone, so two
// swapped rows would pass and show the wrong language.
static_assert(allRules.size() == allCases<Language>().size());

// The language is a template argument, so the row is settled at compile time and no lookup by
// value can go out of range at run time.
template <Language language>
constexpr const LanguageRules& rules()
{
    return allRules[static_cast<std::size_t>(language)];
}

// The score with its noun: in English 1 gives "1 point" and 1234 gives "1,234 points", while
// German writes "1234 Punkte".
template <Language language>
QString points(qint64 count)
{
    // English alone groups thousands, and always as the United States write them.
    if (language == Language::en && count != 1)
        return QLocale(QLocale::English, QLocale::UnitedStates).toString(count) + u" points"_s;
    // English arrives here with a count of 1 alone, every other language with all its counts.
    return counted(rules<language>().points, count);
}

// Expects the amount without a sign, as the plus is put before whatever counted returns: 5 gives
// "+5 points", but -5 would give "+-5 points".
template <Language language>
QString pointsWon(qint64 count)
{
    return u"+"_s + counted(rules<language>().pointsAfterSign, count);
}

template <Language language>
QString pointsLost(qint64 count)
{
    // U+2212 is the true minus sign, as wide as the plus in most fonts, not the hyphen. The amount
    // is passed as a positive number: 5 gives "−5 points".
    return u"\u2212"_s + counted(rules<language>().pointsAfterSign, count);
}

// The count is what is still missing, not the score reached: 3 gives "Ещё 3 очка, и он откроется."
// in Russian.
template <Language language>
QString needMore(qint64 count)
{
    return counted(rules<language>().needMore, count);
}

// Each part picks its form by its own count, then goes into the pattern. In Spanish 1, 2 and 0
// give "1 victoria, 2 derrotas, 0 empates".
template <Language language>
QString record(qint64 wins, qint64 losses, qint64 draws)
{
    const LanguageRules& own = rules<language>();
    QString text = own.recordPattern.toString();
    // The counted parts carry no braces, so a later replace cannot reach into an earlier count.
    text.replace(u"{w}"_s, counted(own.recordWins, wins));
    text.replace(u"{l}"_s, counted(own.recordLosses, losses));
    text.replace(u"{d}"_s, counted(own.recordDraws, draws));
    return text;
}

template <Language language>
QString wantsChat(const QString& name)
{
    return named(rules<language>().wantsChat, name);
}

template <Language language>
QString mutedLine(const QString& name)
{
    return named(rules<language>().mutedLine, name);
}

template <Language language>
QString blockedTitle(const QString& name)
{
    return named(rules<language>().blockedTitle, name);
}

// Every function template has to be stored here, and its signature must fit the table's member.
// Taking the address with <language> is what creates the version for that language.
template <Language language>
void setRules(PlayerStrings& table)
{
    table.points = &points<language>;
    table.pointsWon = &pointsWon<language>;
    table.pointsLost = &pointsLost<language>;
    table.needMore = &needMore<language>;
    table.record = &record<language>;
    table.wantsChat = &wantsChat<language>;
    table.mutedLine = &mutedLine<language>;
    table.blockedTitle = &blockedTitle<language>;
}

// A template argument must be known at compile time, so this compares the language with each index
// in turn and calls setRules for the one that matches. For Italian, case 8, the other thirteen
// comparisons yield void(), which gives both branches the same type. A value outside the enum
// matches nothing and leaves the table as it was.
template <std::size_t... index>
void setRulesOf(Language language, PlayerStrings& table, std::index_sequence<index...>)
{
    ((static_cast<std::size_t>(language) == index ? setRules<static_cast<Language>(index)>(table) : void()), ...);
}

} // namespace

void setPlayerRules(Language language, PlayerStrings& table)
{
    // The indexes come from the table's own size, so a new row is covered without a change here.
    setRulesOf(language, table, std::make_index_sequence<allRules.size()>());
}

} // namespace nivola::texts
