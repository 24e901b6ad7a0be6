#pragma once

#include "texts/language.h"
#include "texts/layer.h"

#include <QString>

namespace nivola::texts {

// The texts of the help questions in the settings window's help pane: a lead line, each question
// with its answer, and the labels of the answers' buttons. A table of their own beside Strings,
// read from the "help" group of each language's data file; the field list is forEachHelpField
// (string_fields.h).
struct HelpStrings {
    QString lead; // the help pane's detail line
    QString covering, coveringAnswer, nothing, nothingAnswer;
    QString dock, dockAnswer, allow, dockAllowed; // the dock question, its button and its text once allowed
    QString wallpaper, wallpaperAnswer, sizes, sizesAnswer;
    QString update, updateAnswer, downloadNewest; // the update question and its download button
    QString other; // the last row, which holds the help form
};

// The help texts of `language`, built once on first use (thread-safe) and never changed. A text a
// language's file lacks reads in English.
const HelpStrings& helpStrings(Language language);

} // namespace nivola::texts
