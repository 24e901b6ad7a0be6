#pragma once

#include "platform/layer.h"

#include <QProcessEnvironment>
#include <QStringList>

namespace nivola::platform {

// The user's preferred interface languages, most preferred first, as language tags such as
// "pt-BR" or "zh-TW": gettext's LANGUAGE list, else the locale of messages (LC_ALL,
// LC_MESSAGES, LANG), else what Qt reports for the system locale.
QStringList preferredLanguages();

// The same, read from `environment` only; empty when it names no language.
QStringList preferredLanguages(const QProcessEnvironment& environment);

} // namespace nivola::platform
