/*
 * Builds section titles under several interface languages and compares their upper-cased text,
 * then checks the locale that titleLocale() gives a language. A title is handed only its text, so
 * the current language has to be set before the title is built.
 */
#include "core/language_choice.h"
#include "core/saved_mirrors.h"
#include "kit/layer.h"
#include "kit/section_title.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace nivola::kit {
namespace {

using namespace Qt::StringLiterals;

TEST(SectionTitle, UpperCasesByTheRulesOfTheInterfaceLanguage)
{
    struct Case {
        Language language;
        QString text;
        QString title;
    };
    // German and Turkish need rules of their own: ß becomes the two letters SS, and i keeps its
    // dot as İ instead of becoming I.
    const Case cases[]{
        {Language::en, u"Make it yours"_s, u"MAKE IT YOURS"_s},
        {Language::de, u"Straße"_s, u"STRASSE"_s},
        {Language::tr, u"istanbul"_s, u"İSTANBUL"_s},
    };
    const test::SavedMirrors saved;
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.language).toStdString());
        setCurrentLanguage(c.language);
        SectionTitle title(c.text);
        EXPECT_EQ(title.text(), c.title);
        EXPECT_EQ(title.font().pixelSize(), SectionTitle::textSize);
    }
}

TEST(SectionTitle, ChineseTitlesUseSimplifiedChinese)
{
    const QLocale locale = titleLocale(Language::zh);
    EXPECT_EQ(locale.language(), QLocale::Chinese);
    EXPECT_EQ(locale.script(), QLocale::SimplifiedChineseScript);
    EXPECT_EQ(titleLocale(Language::pt).language(), QLocale::Portuguese);
}

} // namespace
} // namespace nivola::kit
