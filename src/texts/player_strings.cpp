#include "texts/player_strings.h"

#include "texts/language_tables.h"
#include "texts/layer.h"
#include "texts/player_rules.h"
#include "texts/texts_file.h"

namespace nivola::texts {

namespace {

// English comes from its data file alone; every other language starts as a copy of the English
// texts, as the interface texts do, and has rules of its own.
PlayerStrings buildPlayerStrings(Language language)
{
    PlayerStrings table = language == Language::en ? PlayerStrings{} : playerStrings(Language::en);
    const QByteArray file = textsFile(language);
    if (!file.isEmpty())
        reportProblems(language, loadTexts(table, file));
    setPlayerRules(language, table);
    return table;
}

} // namespace

const PlayerStrings& playerStrings(Language language)
{
    static LanguageTables<PlayerStrings> tables(buildPlayerStrings);
    return tables.table(language);
}

} // namespace nivola::texts
