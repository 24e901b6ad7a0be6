#pragma once

#include "app/layer.h"

#include <QTranslator>

namespace nivola::app {

// Names the keys of a shortcut as the interface language's desktops write them. Qt asks its
// translators for a modifier's name (context "QShortcut") each time it shows a shortcut as text,
// as the tray menu does beside Quit; a German desktop writes "Strg+Q". Every other language keeps
// Qt's own names, and every other text falls through to the next translator.
class KeyNames final : public QTranslator {
    Q_OBJECT
public:
    using QTranslator::QTranslator;

    QString translate(
        const char* context, const char* sourceText, const char* disambiguation = nullptr, int n = -1) const override;
    bool isEmpty() const override;
};

} // namespace nivola::app
