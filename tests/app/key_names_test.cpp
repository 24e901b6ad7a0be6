#include "app/key_names.h"

#include "app/layer.h"
#include "core/language_choice.h"
#include "support/qt_printers.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <gtest/gtest.h>

namespace nivola::app {
namespace {

using namespace Qt::StringLiterals;

// A shortcut shown as text, as the tray menu shows Quit's, names its keys as the interface
// language's desktops write them; every other text is left to Qt. (The quit shortcut itself comes
// from the desktop's theme, which the offscreen platform lacks.)
TEST(KeyNames, NameAShortcutsKeysInTheInterfaceLanguage)
{
    const QKeySequence quitKeys(Qt::CTRL | Qt::Key_Q);
    KeyNames names;
    QCoreApplication::installTranslator(&names);
    const Language before = currentLanguage();
    const struct {
        Language language;
        QString quit;
    } cases[] = {{Language::en, u"Ctrl+Q"_s}, {Language::de, u"Strg+Q"_s}, {Language::ja, u"Ctrl+Q"_s},
        {Language::fr, u"Ctrl+Q"_s}};
    for (const auto& [language, quit] : cases) {
        setCurrentLanguage(language);
        EXPECT_EQ(quitKeys.toString(QKeySequence::NativeText), quit) << caseName(language);
        EXPECT_EQ(quitKeys.toString(QKeySequence::PortableText), u"Ctrl+Q"_s);
        EXPECT_EQ(QCoreApplication::translate("QShortcut", "Shift"), u"Shift"_s);
        EXPECT_EQ(QCoreApplication::translate("QMenu", "Ctrl"), u"Ctrl"_s);
    }
    setCurrentLanguage(before);
    QCoreApplication::removeTranslator(&names);
}

} // namespace
} // namespace nivola::app
