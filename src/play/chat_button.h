#pragma once

#include "play/layer.h"

#include <QAbstractButton>
#include <QColor>
#include <QString>

namespace nivola::play {

// The chat's button: a pill or circle filled with a colour, showing one of our symbols or a short
// word. A small header button is a faint white; the others take their fill, dimmed while pressed.
class ChatButton final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr double labelSize = 11.5; // pt of a word's label
    // A button showing the symbol `symbol` (an icon of the kit's).
    ChatButton(const QString& symbol, bool small, QWidget* parent = nullptr);
    // A button showing `words` on `fill`.
    ChatButton(const QString& words, const QColor& fill, QWidget* parent = nullptr);

    bool small() const { return m_small; }
    const QString& symbol() const { return m_symbol; }
    const QString& words() const { return m_words; }
    // The plate's colour now.
    QColor currentFill() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_small = false;
    QString m_symbol;
    QString m_words;
    QColor m_fill = QColor::fromRgbF(1, 1, 1, 0.94F);
};

} // namespace nivola::play
