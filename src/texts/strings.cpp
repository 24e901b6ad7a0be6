#include "texts/strings.h"

#include "texts/chinese_rules.h"
#include "texts/dutch_rules.h"
#include "texts/english_rules.h"
#include "texts/french_rules.h"
#include "texts/german_rules.h"
#include "texts/italian_rules.h"
#include "texts/japanese_rules.h"
#include "texts/korean_rules.h"
#include "texts/language.h"
#include "texts/language_tables.h"
#include "texts/layer.h"
#include "texts/polish_rules.h"
#include "texts/portuguese_rules.h"
#include "texts/russian_rules.h"
#include "texts/spanish_rules.h"
#include "texts/texts_file.h"
#include "texts/turkish_rules.h"
#include "texts/ukrainian_rules.h"

namespace nivola::texts {

using namespace Qt::StringLiterals;

namespace {

// The rules of each language, which form its texts from numbers and names.
void setRules(Language language, Strings& table)
{
    switch (language) {
    case Language::en:
        setEnglishRules(table);
        break;
    case Language::de:
        setGermanRules(table);
        break;
    case Language::es:
        setSpanishRules(table);
        break;
    case Language::fr:
        setFrenchRules(table);
        break;
    case Language::it:
        setItalianRules(table);
        break;
    case Language::ja:
        setJapaneseRules(table);
        break;
    case Language::ko:
        setKoreanRules(table);
        break;
    case Language::nl:
        setDutchRules(table);
        break;
    case Language::pl:
        setPolishRules(table);
        break;
    case Language::pt:
        setPortugueseRules(table);
        break;
    case Language::ru:
        setRussianRules(table);
        break;
    case Language::tr:
        setTurkishRules(table);
        break;
    case Language::uk:
        setUkrainianRules(table);
        break;
    case Language::zh:
        setChineseRules(table);
        break;
    }
}

// English comes from its data file alone. Every other language starts as a copy of the English
// table, so a text its file lacks (or the whole file, until the language lands) reads in English.
Strings buildStrings(Language language)
{
    Strings table = language == Language::en ? Strings{} : strings(Language::en);
    const QByteArray file = textsFile(language);
    if (!file.isEmpty())
        reportProblems(language, loadTexts(table, file));
    else if (language == Language::en)
        reportProblems(language, {u"no data file"_s});
    setRules(language, table);
    return table;
}

} // namespace

const Strings& strings(Language language)
{
    static LanguageTables<Strings> tables(buildStrings);
    return tables.table(language);
}

} // namespace nivola::texts
