/*
 * Holds each complete language against English and reports what was left out, left untranslated or
 * damaged. shownTexts() flattens a text table and its help table into one map from key to text,
 * running each rule on sample arguments; faultsOf() compares two such maps key by key. The first
 * test expects no faults in the real tables and loads their data files once more. The second looks
 * through the same maps for characters that depend on a font. The last one damages a copy of the
 * Dutch tables to prove that faultsOf() notices.
 */
#include "texts/complete_languages.h"
#include "texts/help_strings.h"
#include "texts/layer.h"
#include "texts/string_fields.h"
#include "texts/strings.h"
#include "texts/texts_file.h"
#include "texts_test_support.h"

#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>

namespace nivola::texts {
namespace {

using namespace Qt::StringLiterals;

// Texts a complete language really writes as the English table does: names, loans, cheers.
const std::map<Language, QStringList> sameAsEnglish{
    {Language::de,
        {u"home.winter"_s, u"home.resolutions/auto"_s, u"home.resolutions/normal"_s, u"menu.wind"_s,
            u"weather.sakura"_s, u"news.languages"_s, u"tree.bonsai"_s, u"gift.hoHoHo"_s, u"friends.online"_s,
            u"decor.names/koala"_s, u"snowman.names/cool"_s, u"game.normal"_s, u"settings.version"_s}},
    {Language::es,
        {u"home.resolutions/auto"_s, u"home.resolutions/normal"_s, u"settings.visitorSanta"_s, u"news.languages"_s,
            u"weather.sakura"_s, u"decor.names/koala"_s, u"snowman.names/bandana"_s, u"saver.minutes"_s,
            u"game.normal"_s}},
    {Language::fr,
        {u"home.howTo"_s, u"home.on"_s, u"home.resolutions/auto"_s, u"home.resolutions/normal"_s, u"weather.sakura"_s,
            u"news.languages"_s, u"decor.names/koala"_s, u"snowman.names/viking"_s, u"snowman.names/cool"_s,
            u"snowman.names/cape"_s, u"snowman.names/bandana"_s, u"game.normal"_s, u"game.impossible"_s,
            u"settings.version"_s, u"saver.minutes"_s}},
    {Language::it,
        {u"home.on"_s, u"home.resolutions/auto"_s, u"home.resolutions/ultrawide"_s, u"weather.sakura"_s,
            u"news.languages"_s, u"tree.bonsai"_s, u"friends.online"_s, u"decor.names/koala"_s,
            u"snowman.names/bandana"_s, u"saver.minutes"_s}},
    {Language::ja, {u"news.languages"_s, u"news.okay"_s, u"friends.ownEmail"_s}},
    {Language::ko, {u"news.languages"_s, u"friends.ownEmail"_s}},
    {Language::nl,
        {u"home.resolutions/auto"_s, u"home.winter"_s, u"menu.wind"_s, u"news.languages"_s, u"news.no"_s,
            u"gift.hoHoHo"_s, u"settings.account"_s, u"settings.help"_s, u"friends.online"_s, u"updates.download"_s,
            u"weather.sakura"_s, u"tree.bonsai"_s, u"decor.names/koala"_s, u"snowman.names/cool"_s,
            u"snowman.names/viking"_s, u"snowman.names/cape"_s, u"snowman.names/bandana"_s, u"saver.minutes"_s}},
    {Language::pt,
        {u"home.resolutions/auto"_s, u"home.resolutions/normal"_s, u"home.resolutions/ultrawide"_s, u"news.languages"_s,
            u"news.okay"_s, u"gift.hoHoHo"_s, u"friends.online"_s, u"weather.sakura"_s, u"tree.bonsai"_s,
            u"snowman.names/viking"_s, u"snowman.names/bandana"_s, u"saver.minutes"_s, u"game.normal"_s}},
    {Language::pl,
        {u"home.resolutions/auto"_s, u"weather.sakura"_s, u"news.languages"_s, u"tree.bonsai"_s, u"gift.hoHoHo"_s,
            u"friends.online"_s, u"decor.names/koala"_s, u"snowman.names/bandana"_s, u"saver.minutes"_s}},
    {Language::ru, {u"news.languages"_s}},
    {Language::uk, {u"news.languages"_s}},
    {Language::tr,
        {u"home.resolutions/normal"_s, u"weather.sakura"_s, u"news.languages"_s, u"tree.bonsai"_s, u"gift.hoHoHo"_s,
            u"decor.names/koala"_s, u"snowman.names/viking"_s, u"snowman.names/bandana"_s, u"game.normal"_s}},
    {Language::zh, {u"news.languages"_s, u"friends.ownEmail"_s}},
};

// Every text a language shows, each under a key of its own: the plain texts, list entries and
// dictionary entries as test::plainTexts names them, the help texts ("help.dock"), and what each
// rule makes of a few arguments ("review.stars(2)").
struct ShownTexts : test::PlainTextCollector {
    using PlainTextCollector::operator();

    // The bracket is what fieldOf() cuts at later. The arguments must differ between the samples
    // of one rule, since insert() replaces the text of a key that is already there.
    void add(QLatin1StringView key, const QString& arguments, const QString& text)
    {
        texts.insert(QString(key) + u'(' + arguments + u')', text);
    }
    // An unset rule is recorded as an empty text instead of being called, so it ends up as a
    // "missing or empty" line and does not stop the whole test.
    void operator()(QLatin1StringView key, Strings::NumberRule rule)
    {
        // The numbers where languages change their forms; 0 gives nothing for the game's ages.
        for (int number : {0, 1, 2, 3, 5, 11, 21, 22, 25, -1, 12345})
            add(key, QString::number(number), rule ? rule(number) : QString());
    }
    void operator()(QLatin1StringView key, Strings::NumberPairRule rule)
    {
        // The arguments become part of the key: onboarding.step gives the entries
        // onboarding.step(1,2) and onboarding.step(3,30).
        for (auto [first, second] : {std::pair{1, 2}, std::pair{3, 30}})
            add(key, u"%1,%2"_s.arg(first).arg(second), rule ? rule(first, second) : QString());
    }
    void operator()(QLatin1StringView key, Strings::TextRule rule)
    {
        // The same name goes into the rule of both languages, so a difference between the two
        // results comes from the words round it.
        add(key, u"Ada"_s, rule ? rule(u"Ada"_s) : QString());
    }
    void operator()(QLatin1StringView key, Strings::TextPairRule rule)
    {
        // The part of the day is the first argument and the clock time the second, whichever of
        // them the sentence of a language puts first.
        add(key, u"Dusk,18:00"_s, rule ? rule(u"Dusk"_s, u"18:00"_s) : QString());
    }
};

QMap<QString, QString> shownTexts(const Strings& table, const HelpStrings& help)
{
    QMap<QString, QString> texts;
    // Each walk gets a visitor of its own, but both write into the one local map, because the
    // collector they build on refers to it. QMap keeps its keys sorted, and the order of the lines
    // from faultsOf() follows from that.
    forEachField(table, ShownTexts{{texts}});
    forEachHelpField(help, ShownTexts{{texts}});
    return texts;
}

// The field a shown text belongs to: a rule's samples are one field, a list's or a dictionary's
// entries each one of their own.
QString fieldOf(const QString& key)
{
    // A key without a bracket gives -1, and left(-1) returns the whole string. So review.stars(2)
    // becomes review.stars, while menu.snow and snowman.names/cool stay as they are.
    return key.left(key.indexOf(u'('));
}

// What must come through every translation unchanged: placeholders, emoji, the check mark and
// line breaks.
QStringList marks(const QString& text)
{
    static const QRegularExpression placeholder(u"%\\d+"_s);
    QStringList found;
    for (const QRegularExpressionMatch& match : placeholder.globalMatch(text))
        found.append(match.captured());
    // Whole code points are needed here: an emoji such as 🎄 takes two QChars, and neither half has
    // the category Symbol_Other. The check mark ✓ is in that category too, so it needs no case of
    // its own.
    for (char32_t character : text.toUcs4()) {
        if (QChar::category(character) == QChar::Symbol_Other || character == U'\n')
            found.append(QString::fromUcs4(&character, 1));
    }
    // Sorting lets a translation move its marks about, since word order differs between languages.
    // Repeated marks stay in the list, so losing one of two line breaks still counts as a
    // difference.
    found.sort();
    return found;
}

// Everything wrong with `table` and `help`, the tables of the language `code`, one line per
// field, each naming the language: texts missing or empty, texts still English unless `allowed`,
// texts whose placeholders, emoji or line breaks differ from the English ones, and three dots for
// an ellipsis.
QStringList faultsOf(const QString& code, const Strings& table, const HelpStrings& help, const QStringList& allowed)
{
    QStringList faults;
    // A number rule is sampled eleven times and could fail the same way each time; a line that is
    // already in the list is not added again, so a field gets one line for each kind of fault.
    const auto fault = [&](const QString& field, const QString& what) {
        const QString line = code + u": "_s + field + u": "_s + what;
        if (!faults.contains(line))
            faults.append(line);
    };
    const QMap<QString, QString> english = shownTexts(strings(Language::en), helpStrings(Language::en));
    const QMap<QString, QString> texts = shownTexts(table, help);
    QMap<QString, bool> ownText; // by field: some text differs from English
    // The English keys lead the loop. A key the other language lacks, such as a removed dictionary
    // entry, reads as an empty text from value() and is reported as missing.
    for (auto entry = english.begin(); entry != english.end(); ++entry) {
        const QString field = fieldOf(entry.key());
        const QString text = texts.value(entry.key());
        // A text may be empty where the English one is: the game's ages give nothing for 0 in
        // both.
        if (text.isEmpty() && !entry.value().isEmpty())
            fault(field, u"missing or empty"_s);
        if (marks(text) != marks(entry.value()))
            fault(field, u"placeholders, emoji or line breaks differ from English"_s);
        if (text.contains(u"..."_s))
            fault(field, u"three dots for an ellipsis"_s);
        // One differing sample is enough for the whole field. The sample 0 of game.youReached is
        // empty in every table, but "Je hebt de IJstijd bereikt!" for 1 already shows that the
        // field is translated.
        ownText[field] = ownText.value(field) || text != entry.value();
    }
    // This has to wait for the end of the first loop, when all samples of a field have been seen.
    // The "still English" lines therefore come after the others. The allowed list excuses a field
    // from this check only: its marks and dots are still compared.
    for (auto field = ownText.begin(); field != ownText.end(); ++field) {
        if (!field.value() && !allowed.contains(field.key()))
            fault(field.key(), u"still English"_s);
    }
    return faults;
}

TEST(CompleteLanguages, EveryFieldIsWrittenInTheLanguageItself)
{
    for (Language language : completeLanguages) {
        // Compared with itself, English would have each of its fields reported as still English.
        if (language == Language::en)
            continue;
        const QString code = rawValue(language);
        // A language without an entry in sameAsEnglish gets an empty list, so none of its fields
        // may equal the English one.
        const auto allowed = sameAsEnglish.find(language);
        EXPECT_EQ(faultsOf(code, strings(language), helpStrings(language),
                      allowed == sameAsEnglish.end() ? QStringList() : allowed->second),
            QStringList());
        // The loader fills a copy, so the shared English table stays as it is for the other tests.
        // One data file serves both tables: the first load takes the texts from it, the second the
        // help texts.
        Strings table = strings(Language::en);
        EXPECT_EQ(loadTexts(table, textsFile(language)), QStringList()) << "the data file of " << code.toStdString();
        HelpStrings help = helpStrings(Language::en);
        EXPECT_EQ(loadTexts(help, textsFile(language)), QStringList()) << "the help texts of " << code.toStdString();
    }
}

// No text leans on a character that only one system's font draws, and the weather attribution
// leads into the data-sources link that follows it on its line.
TEST(CompleteLanguages, TextsDrawWithAnyFontAndTheAttributionLeadsIntoItsLink)
{
    // Private use characters have no agreed shape: U+F8FF, for one, is a logo in Apple's fonts and
    // something else or nothing in others.
    const auto privateUse = [](QChar character) { return character.category() == QChar::Other_PrivateUse; };
    for (Language language : completeLanguages) {
        const QString code = rawValue(language);
        // No language is skipped here, as these two rules hold for English as well.
        const QMap<QString, QString> texts = shownTexts(strings(language), helpStrings(language));
        for (auto text = texts.begin(); text != texts.end(); ++text)
            EXPECT_FALSE(std::ranges::any_of(text.value(), privateUse))
                << code.toStdString() << ": " << text.key().toStdString();
        EXPECT_TRUE(strings(language).settings.weatherAttribution.endsWith(u" ·"_s)) << code.toStdString();
    }
}

TEST(CompleteLanguages, TheCheckNamesTheLanguageAndTheField)
{
    // The damage is done to copies of the Dutch tables, one field at a time, so that each kind of
    // fault turns up and the real tables stay whole for other tests.
    Strings table = strings(Language::nl);
    table.menu.snow = strings(Language::en).menu.snow;
    table.news.yes.clear();
    // The words stay the same; only the line break is lost, so the marks differ and nothing else
    // does.
    table.onboarding.doneNote.replace(u'\n', u' ');
    table.settings.sending = u"Versturen..."_s;
    table.snowman.names.remove(u"cool"_s);
    // List entries count from 0 in the key as well, so this one is reported as game.turrets#1.
    table.game.turrets[1] = strings(Language::en).game.turrets[1];
    // All eleven samples lose the tree emoji, yet one line is expected. The words are not English,
    // so no second line joins it.
    table.folders.done = [](int count) -> QString { return QString::number(count) + u" mappen"_s; };
    table.review.stars = strings(Language::en).review.stars;
    // Two things go wrong at once, a placeholder too many and the check mark gone, but the marks
    // are compared as one list and give one line.
    table.menu.otherWeatherChecked = [](const QString& name) -> QString { return u"%1 "_s + name; };
    HelpStrings help = helpStrings(Language::nl);
    help.dockAnswer = helpStrings(Language::en).dockAnswer;
    help.lead = u"Kies je vraag..."_s;

    // The order of the lines is part of the check: first the faults found text by text, in key
    // order from folders.done to snowman.names/cool, then the untranslated fields, again in key
    // order. Passing the real list of allowed Dutch fields keeps names and loans out of the
    // result.
    EXPECT_EQ(faultsOf(u"nl"_s, table, help, sameAsEnglish.at(Language::nl)),
        QStringList({u"nl: folders.done: placeholders, emoji or line breaks differ from English"_s,
            u"nl: help.lead: three dots for an ellipsis"_s,
            u"nl: menu.otherWeatherChecked: placeholders, emoji or line breaks differ from English"_s,
            u"nl: news.yes: missing or empty"_s,
            u"nl: onboarding.doneNote: placeholders, emoji or line breaks differ from English"_s,
            u"nl: settings.sending: three dots for an ellipsis"_s, u"nl: snowman.names/cool: missing or empty"_s,
            u"nl: game.turrets#1: still English"_s, u"nl: help.dockAnswer: still English"_s,
            u"nl: menu.snow: still English"_s, u"nl: review.stars: still English"_s}));
}

} // namespace
} // namespace nivola::texts
