#include "news/layer.h"

#include "news/changelog.h"
#include "texts/player_strings.h"
#include "texts/string_fields.h"
#include "texts/strings.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include <span>
#include <string_view>
#include <vector>

namespace nivola::news {
namespace {

using namespace Qt::StringLiterals;

struct Text {
    QString where; // a field's key or a version's number
    QString text;
};

// Collects a table's texts, list entries and dictionary entries; rules are left out.
struct Collector {
    std::vector<Text>& texts;

    void operator()(QLatin1StringView key, const QString& text) { texts.push_back({key, text}); }
    void operator()(QLatin1StringView key, const Strings::List& list, qsizetype)
    {
        for (const QString& entry : list)
            texts.push_back({key, entry});
    }
    void operator()(QLatin1StringView key, const Strings::Dictionary& names, std::span<const std::string_view>)
    {
        for (const QString& entry : names)
            texts.push_back({key, entry});
    }
    template <typename Rule>
    void operator()(QLatin1StringView, const Rule&)
    {
    }
};

std::vector<Text> tableTexts(Language language)
{
    std::vector<Text> texts;
    forEachField(strings(language), Collector{texts});
    return texts;
}

// The change history and the player screens' texts: what was written apart from the table.
std::vector<Text> ownTexts(Language language)
{
    std::vector<Text> texts;
    for (const Changelog::Version& version : Changelog::versions()) {
        for (const Changelog::Change& change : version.changes)
            texts.push_back({version.number, change.text(language)});
    }
    forEachPlayerField(playerStrings(language), Collector{texts});
    return texts;
}

// Each language speaks with one voice: where its table made a choice (a word, a spelling, the
// program's gender, how the user is spoken to), the change history, the player screens and the
// table itself follow it, and the form it replaced is gone. A few table texts are kept exactly as
// they were released although they hold the other form; they are named here.
TEST(OneVoice, EveryLanguageKeepsItsTablesChoicesEverywhere)
{
    using enum Language;
    const struct {
        Language language;
        QString tableForm; // stands in the table; empty where only the other form is checked
        QString otherForm; // a regular expression that matches nowhere
    } cases[] = {
        // The program is masculine in Russian, Ukrainian and Polish; the user has no gender.
        {ru, u"Дорогой Nivola"_s, uR"(Nivola\s+(\S+\s+)?(сама|\S+лась|\S+ла)\b|\bеё (окн|веб|обои))"_s},
        {ru, {}, uR"(\bты\s+(\S+\s+)?\S+л\b|\bвыбрал сам|\b(стань|будь) перв)"_s},
        {uk, u"Любий Nivola"_s, uR"(Nivola\s+(\S+\s+)?(сама|\S+лася|\S+ла)\b|\bїї (вікн|вебадрес|шпалер))"_s},
        {uk, {}, uR"(\bти\s+(\S+\s+){0,2}\S+(ав|ив|ів|ув|ла|вся|лася)\b|\b(стань|будь) перш)"_s},
        {uk, u"Єті"_s, uR"(\bєті\b)"_s},
        {pl, u"Drogi Nivola"_s, uR"(Nivola\s+(\S+\s+)?(sama|\S+ła)\b|\bjej (okn|adres|tapet))"_s},
        {pl, {}, uR"(\b\w+(łeś|łaś)\b|\bbądź pierwsz)"_s},
        // One Spanish: the table's Latin American words and its ustedes.
        {es, u"computadora"_s, u"ordenador"_s},
        {es, u"Mándense"_s, uR"(\b(vosotros|vosotras|vuestr[oa]s?|os)\b|\b\w+(áis|éis)\b|\b\w{3,}aos\b)"_s},
        {es, u"El quitanieves"_s, uR"(\b[Ll]a quitanieves)"_s},
        {ja, u"パソコン"_s, u"コンピュータ"_s},
        {fr, u"Père Noël"_s, u"père Noël"_s},
        {tr, u"Dock"_s, uR"(\bdock)"_s},
        {tr, u"Duvar Kâğıtları"_s, u"Duvar Kağıtları"_s},
        {ko, u"데스크탑"_s, u"데스크톱"_s},
        // A tab's name after "in" takes the dative.
        {de, u"in den Hintergrundbildern"_s, u"in Hintergrundbilder"_s},
        {zh, u"好友"_s, u"朋友"_s},
        {zh, u"小火车"_s, u"(?<!小)火车"_s},
        // The sign-in's example address has the form of the invite field's, which is the same in
        // every language.
        {ru, u"ivan@example.com"_s, u"@primer"_s},
    };
    // Table texts released with the other form, kept as they are.
    const QSet<QString> keptAsReleased{
        u"es game.againstComputer"_s, u"ja game.againstComputer"_s, u"tr news.lakeLine"_s};

    for (const auto& pair : cases) {
        const Language language = pair.language;
        const QString& tableForm = pair.tableForm;
        const QString& otherForm = pair.otherForm;
        SCOPED_TRACE(rawValue(language).toStdString() + " " + otherForm.toStdString());
        const QRegularExpression other(otherForm, QRegularExpression::UseUnicodePropertiesOption);
        ASSERT_TRUE(other.isValid());
        const std::vector<Text> table = tableTexts(language);
        if (!tableForm.isEmpty()) {
            EXPECT_TRUE(std::any_of(
                table.begin(), table.end(), [&](const Text& text) { return text.text.contains(tableForm); }));
        }
        for (const std::vector<Text>& texts : {table, ownTexts(language)}) {
            for (const auto& [where, text] : texts) {
                if (keptAsReleased.contains(rawValue(language) + u' ' + where))
                    continue;
                EXPECT_FALSE(other.match(text).hasMatch()) << where.toStdString() << ": " << text.toStdString();
            }
        }
    }
}

} // namespace
} // namespace nivola::news
