#pragma once

#include "kit/layer.h"
#include "kit/text_label.h"
#include "texts/language.h"

#include <QLocale>

namespace nivola::kit {

// The locale whose rules turn a title of `language` to upper case: Simplified Chinese for
// Chinese, else the language's own.
QLocale titleLocale(Language language);

// The small upper-case heading above a group of controls, in the secondary text colour.
class SectionTitle final : public TextLabel {
    Q_OBJECT
public:
    static constexpr int textSize = 11; // points
    static constexpr double tracking = 0.6; // points between letters

    // Upper-cased by the rules of the current interface language.
    explicit SectionTitle(const QString& text, QWidget* parent = nullptr);
};

} // namespace nivola::kit
