/*
 * Checks which language tags are drawn from the locale variables of an environment, as a table of
 * settings and expected lists. Each row builds its own environment, so the locale of the machine
 * running the test has no effect.
 */
#include "platform/layer.h"
#include "platform/preferred_languages.h"

#include <gtest/gtest.h>

namespace nivola::platform {
namespace {

using namespace Qt::StringLiterals;

TEST(PreferredLanguages, ReadsGettextsVariablesInTheirOrder)
{
    struct Row {
        // An empty field stands for a variable that is not set.
        QString language, all, messages, lang;
        QStringList expected;
    };
    // The first three rows give the precedence LC_ALL, LC_MESSAGES, LANG. In the third all three
    // differ and LC_ALL wins: "de_DE@euro" loses its modifier and becomes "de-DE", with nothing
    // added from the others.
    const Row rows[]{
        {{}, {}, {}, u"pt_BR.UTF-8"_s, {u"pt-BR"_s}},
        {{}, {}, u"zh_TW.UTF-8"_s, u"en_US.UTF-8"_s, {u"zh-TW"_s}},
        {{}, u"de_DE@euro"_s, u"fr_FR.UTF-8"_s, u"en_US.UTF-8"_s, {u"de-DE"_s}},
        // LANGUAGE lists languages in order; repeats and the codeset drop out.
        {u"nb_NO:de_DE:nb_NO"_s, {}, {}, u"en_US.UTF-8"_s, {u"nb-NO"_s, u"de-DE"_s}},
        {u"uk"_s, {}, {}, u"uk_UA.UTF-8"_s, {u"uk"_s}},
        // Under the C locale gettext ignores LANGUAGE: no language is named.
        {u"de"_s, {}, {}, u"C"_s, {}},
        {{}, {}, {}, u"POSIX"_s, {}},
        {{}, {}, {}, {}, {}},
    };
    for (const Row& row : rows) {
        QProcessEnvironment environment;
        for (const auto& [name, value] : {std::pair{u"LANGUAGE"_s, row.language}, {u"LC_ALL"_s, row.all},
                 {u"LC_MESSAGES"_s, row.messages}, {u"LANG"_s, row.lang}}) {
            // Left out rather than inserted empty, so the rows test absent variables, not blank
            // ones.
            if (!value.isEmpty())
                environment.insert(name, value);
        }
        SCOPED_TRACE(qPrintable(environment.toStringList().join(u' ')));
        EXPECT_EQ(preferredLanguages(environment), row.expected);
    }
}

} // namespace
} // namespace nivola::platform
