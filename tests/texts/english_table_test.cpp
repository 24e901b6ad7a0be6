/*
 * Checks the English tables and the data files that fill the tables: no field is empty, each data
 * file loads without a complaint, and the field lists match the structs they describe. The walks
 * forEachField() and forEachHelpField() hand each field to a visitor; Inspect is the visitor that
 * judges fields by their type, and the size check passes in a lambda of its own. The other tests
 * look at the key lists, at exact characters and at line breaks.
 */
#include "texts/help_strings.h"
#include "texts/language.h"
#include "texts/layer.h"
#include "texts/string_fields.h"
#include "texts/strings.h"
#include "texts/table_shape.h"
#include "texts/texts_file.h"
#include "texts_test_support.h"

#include <QSet>
#include <gtest/gtest.h>

namespace nivola::texts {
namespace {

using namespace Qt::StringLiterals;

// A string_view need not end in a zero byte, so its length is passed along.
QStringList keysOf(std::span<const std::string_view> keys)
{
    QStringList texts;
    for (std::string_view key : keys)
        texts.append(QString::fromLatin1(key.data(), qsizetype(key.size())));
    return texts;
}

// Checks every field of a table for what every language must fill, and collects the fields that
// fall short.
struct Inspect {
    // A reference, so that the visitors of two separate walks can add to the same list, which the
    // test compares once at the end.
    QStringList& faults;
    void fault(QLatin1StringView key, const QString& what) { faults.append(QString(key) + u": "_s + what); }

    void operator()(QLatin1StringView key, const QString& text)
    {
        if (text.isEmpty())
            fault(key, u"empty"_s);
    }
    // An empty entry is found with contains(QString()), since null and empty strings compare
    // equal. The fixed length matters because entries are picked by their position.
    void operator()(QLatin1StringView key, const Strings::List& list, qsizetype length)
    {
        if (list.size() != length || list.contains(QString()))
            fault(key, u"not %1 texts"_s.arg(length));
    }
    void operator()(QLatin1StringView key, const Strings::Dictionary& names, std::span<const std::string_view> keys)
    {
        // Both key lists have to be in the same order to be compared, and the dictionary gives its
        // keys sorted. The comparison fails for a key too many as well as for one too few.
        QStringList expected = keysOf(keys);
        expected.sort();
        if (names.keys() != expected || names.values().contains(QString()))
            fault(key, u"keys or texts missing"_s);
    }
    void operator()(QLatin1StringView key, Strings::NumberRule rule)
    {
        // The test for a set rule must come first, so that an unset one is not called. 1 is the
        // sample because the game's age rules rightly give nothing for 0.
        if (!rule || rule(1).isEmpty())
            fault(key, u"no rule"_s);
    }
    void operator()(QLatin1StringView key, Strings::NumberPairRule rule)
    {
        if (!rule || rule(1, 2).isEmpty())
            fault(key, u"no rule"_s);
    }
    void operator()(QLatin1StringView key, Strings::TextRule rule)
    {
        if (!rule || rule(u"Ada"_s).isEmpty())
            fault(key, u"no rule"_s);
    }
    void operator()(QLatin1StringView key, Strings::TextPairRule rule)
    {
        if (!rule || rule(u"Dusk"_s, u"18:00"_s).isEmpty())
            fault(key, u"no rule"_s);
    }
};

TEST(EnglishTable, EveryFieldIsFilled)
{
    QStringList faults;
    forEachField(strings(Language::en), Inspect{faults});
    forEachHelpField(helpStrings(Language::en), Inspect{faults});
    EXPECT_EQ(faults, QStringList());
}

// Every data file, English and each language that has landed since, names every field once.
TEST(EnglishTable, DataFilesHaveEveryFieldAndNothingElse)
{
    for (Language language : allCases<Language>()) {
        const QByteArray file = textsFile(language);
        // A language without a data file is passed over. English is not, so an empty English file
        // still goes to the loader.
        if (language != Language::en && file.isEmpty())
            continue;
        // A new table for each language, so that no text is carried over from the one before.
        Strings table;
        EXPECT_EQ(loadTexts(table, file), QStringList()) << rawValue(language).toStdString();
        HelpStrings help;
        EXPECT_EQ(loadTexts(help, file), QStringList()) << rawValue(language).toStdString();
    }
}

// A member added to a table but not to its field list would be missed by the loader and by the
// walk above; all members are 8-byte aligned, so the sizes add up exactly.
TEST(EnglishTable, FieldListsCoverEveryMemberOnce)
{
    // The walk comes in as a parameter, so the same sums serve both structs.
    const auto covered = [](std::size_t tableSize, const auto& forEach) {
        std::size_t size = 0;
        QSet<QString> keys;
        int fields = 0;
        // List and dictionary fields come with a third argument, their length or keys, which the
        // trailing auto... takes and ignores.
        forEach([&](QLatin1StringView key, const auto& field, auto...) {
            size += sizeof(field);
            keys.insert(key);
            ++fields;
        });
        // A member missing from the list makes the sum too small, by 24 bytes for a QString on a
        // 64-bit system.
        EXPECT_EQ(size, tableSize);
        // The sizes alone would still add up if one field were listed twice and another of the
        // same size left out; the repeated key shows it, as the set then holds fewer keys than
        // fields were visited.
        EXPECT_EQ(keys.size(), fields);
    };
    covered(sizeof(Strings), [](auto&& visit) { forEachField(strings(Language::en), visit); });
    covered(sizeof(HelpStrings), [](auto&& visit) { forEachHelpField(helpStrings(Language::en), visit); });
}

TEST(EnglishTable, DictionaryKeysAreDistinct)
{
    // The key arrays differ in length and so in type; as spans they can stand in one list.
    for (std::span<const std::string_view> keys :
        {std::span<const std::string_view>(dayPartKeys), std::span<const std::string_view>(resolutionKeys),
            std::span<const std::string_view>(decorationKeys), std::span<const std::string_view>(snowmanItemKeys)}) {
        const QStringList texts = keysOf(keys);
        EXPECT_EQ(QSet<QString>(texts.begin(), texts.end()).size(), texts.size()) << texts.join(u' ').toStdString();
    }
    // Together with the loop above this also means that no key is in two of the four groups.
    EXPECT_EQ(keysOf(snowmanItemKeys),
        keysOf(snowmanHatKeys) + keysOf(snowmanFaceKeys) + keysOf(snowmanHeldKeys) + keysOf(snowmanOutfitKeys))
        << "the items are the hats, faces, held things and outfits in that order";
}

TEST(EnglishTable, TextsKeepTheirExactCharacters)
{
    // These texts are easy to spoil unseen: two spaces before the check mark, "…" as one
    // character, the line break in the welcome. value() gives an empty text for a missing key or
    // position, so a gap fails the comparison and does not crash.
    const Strings& en = strings(Language::en);
    const struct {
        QString text, expected;
    } cases[] = {
        {en.menu.snowChecked, u"Snow  ✓"_s},
        {en.menu.snow, u"Snow"_s},
        {en.news.menuMatchChecked, u"Match my weather  ✓"_s},
        {en.settings.sending, u"Sending…"_s},
        {en.settings.weatherAttribution, u"Weather from third-party providers ·"_s},
        {en.onboarding.welcomeLine,
            u"Your computer has weather now. Grab a hot drink,\nwe'll show you all six, live on your screen."_s},
        {en.howTo.menuBarFull,
            u"Your desktop is hiding the snowflake because its panel has no system tray. Add a tray to your panel in "
            u"your desktop's settings to bring it back."_s},
        {en.home.times.value(u"golden"_s), u"Golden hour"_s},
        {en.snowman.names.value(u"wand"_s), u"Magic wand"_s},
        {en.decor.names.value(u"polarBear"_s), u"Polar bear"_s},
        {en.game.turretNotes.value(2), u"Slow, long range"_s},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(text, expected);
}

TEST(EnglishTable, OnlyThreeTextsBreakALineAndWorkUnderWayEndsInAnEllipsis)
{
    QStringList broken, dotted;
    // Rules are not called here, only stored texts are read. The map is sorted by key, which is
    // why the expected names below stand in alphabetical order.
    const QMap<QString, QString> texts = test::plainTexts(strings(Language::en));
    for (auto text = texts.begin(); text != texts.end(); ++text) {
        if (text.value().contains(u'\n'))
            broken.append(text.key());
        // Looks for three full stops: "Sending..." would be listed, "Sending…" with its single
        // character is not.
        if (text.value().contains(u"..."_s))
            dotted.append(text.key());
    }
    EXPECT_EQ(
        broken, QStringList({u"onboarding.doneNote"_s, u"onboarding.wallpapersLine"_s, u"onboarding.welcomeLine"_s}));
    EXPECT_EQ(dotted, QStringList());
}

} // namespace
} // namespace nivola::texts
