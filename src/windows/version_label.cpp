/*
 * Fills a text label once, in its constructor, with the running version in the language current at
 * that moment, then gives it a small font, a muted white and mouse selection.
 */
#include "windows/version_label.h"

#include "core/language_choice.h"
#include "core/launch_info.h"
#include "kit/kit_colours.h"
#include "texts/strings.h"
#include "windows/layer.h"

#include <QFont>
#include <QPalette>

namespace nivola::windows {

namespace {

constexpr int textSize = 12; // px

} // namespace

VersionLabel::VersionLabel(QWidget* parent)
    : TextLabel({}, parent)
{
    // Set before the text, so that it is shown literally and not read as markup.
    setTextFormat(Qt::PlainText);
    setText(strings(currentLanguage()).settings.version(appVersion()));
    QFont font = this->font();
    font.setPixelSize(textSize);
    font.setWeight(QFont::Normal);
    setFont(font);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, withOpacity(Qt::white, secondaryOpacity));
    setPalette(colours);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
}

} // namespace nivola::windows
