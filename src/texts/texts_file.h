#pragma once

#include "texts/language.h"
#include "texts/layer.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

namespace nivola::texts {

struct HelpStrings;
struct PlayerStrings;
struct Strings;

// The data file of `language`'s plain texts, compiled into the program; empty when the language
// has none yet. A JSON object with one object per group, which holds each text, list and
// dictionary under its field name (see string_fields.h).
QByteArray textsFile(Language language);

// Reads the plain texts, lists and dictionaries of a data file into `table`. A field the file
// lacks, leaves empty or holds in another shape keeps the value it has in `table` (the English
// text, when `table` starts as a copy of the English table); a list must have its full length, a
// dictionary is taken key by key. Returns one line for each such field and for everything in the
// file that no field reads; empty when the file is complete. Rules are code and stay as they are.
QStringList loadTexts(Strings& table, QByteArrayView json);

// Reads the "help" group of a data file into `table`, as above; the other groups are left to the
// loader of Strings.
QStringList loadTexts(HelpStrings& table, QByteArrayView json);
// Reads the "player" group of a data file into `table`, as above.
QStringList loadTexts(PlayerStrings& table, QByteArrayView json);

// Logs what loadTexts found wrong in `language`'s data file. A damaged file never stops the
// program: what it lacks keeps its fallback.
void reportProblems(Language language, const QStringList& problems);

} // namespace nivola::texts
