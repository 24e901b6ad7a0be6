/*
 * Builds a heading label whose text is upper-cased once, on construction, by the interface
 * language's rules, then restyled through copies of its font and palette.
 */
#include "kit/section_title.h"

#include "core/language_choice.h"
#include "kit/kit_colours.h"
#include "kit/layer.h"

namespace nivola::kit {

QLocale titleLocale(Language language)
{
    if (language == Language::zh)
        return QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    return QLocale(rawValue(language));
}

SectionTitle::SectionTitle(const QString& text, QWidget* parent)
    : TextLabel(titleLocale(currentLanguage()).toUpper(text), parent)
{
    setTextFormat(Qt::PlainText);
    QFont titleFont = font();
    titleFont.setPixelSize(textSize);
    titleFont.setWeight(QFont::DemiBold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    setFont(titleFont);
    QPalette colours = palette();
    // The inherited text colour is kept and only faded, so the heading follows a light or a dark
    // palette.
    colours.setColor(QPalette::WindowText, withOpacity(colours.color(QPalette::WindowText), secondaryOpacity));
    setPalette(colours);
}

} // namespace nivola::kit
