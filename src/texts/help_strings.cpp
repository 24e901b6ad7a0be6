#include "texts/help_strings.h"

#include "texts/language_tables.h"
#include "texts/layer.h"
#include "texts/texts_file.h"

namespace nivola::texts {

namespace {

// English comes from its data file alone; every other language starts as a copy of the English
// table, as the interface texts do.
HelpStrings buildHelpStrings(Language language)
{
    HelpStrings table = language == Language::en ? HelpStrings{} : helpStrings(Language::en);
    const QByteArray file = textsFile(language);
    if (!file.isEmpty())
        reportProblems(language, loadTexts(table, file));
    return table;
}

} // namespace

const HelpStrings& helpStrings(Language language)
{
    static LanguageTables<HelpStrings> tables(buildHelpStrings);
    return tables.table(language);
}

} // namespace nivola::texts
