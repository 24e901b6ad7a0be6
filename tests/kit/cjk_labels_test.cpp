#include "kit/layer.h"
#include "kit/section_title.h"
#include "kit/text_label.h"
#include "support/missing_glyphs.h"
#include "support/qt_printers.h"
#include "texts/strings.h"

#include <QLabel>
#include <gtest/gtest.h>
#include <memory>

namespace nivola::kit {
namespace {

using namespace Qt::StringLiterals;

// The kit's labels, in every weight they use, find a glyph for every character of Chinese,
// Japanese and Korean texts among the fonts their text falls back to.
TEST(CjkLabels, EveryCharacterHasAGlyph)
{
    for (Language language : {Language::zh, Language::ja, Language::ko}) {
        SCOPED_TRACE(rawValue(language).toStdString());
        const Strings& table = strings(language);
        const QString text = QStringList{table.onboarding.welcomeLine, table.settings.matchSeasonDetail,
            table.friends.askNote, table.game.lostLine, table.decor.names.value(u"snowGlobe"_s)}
                                 .join(u' ');
        for (QFont::Weight weight : {QFont::Normal, QFont::Medium, QFont::DemiBold, QFont::Bold}) {
            const std::unique_ptr<QLabel> label(textLabel(text, 13, weight, Qt::black, nullptr));
            EXPECT_EQ(test::missingGlyphs(text, label->font()), QStringList()) << int(weight);
        }
        const SectionTitle title(table.howTo.makeItYours);
        EXPECT_EQ(test::missingGlyphs(title.text(), title.font()), QStringList());
    }
}

} // namespace
} // namespace nivola::kit
