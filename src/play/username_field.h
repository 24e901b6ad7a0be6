#pragma once

#include "play/layer.h"

#include <QStringList>
#include <QWidget>
#include <optional>

class QHBoxLayout;
class QLineEdit;

namespace nivola::kit {
class TextLabel;
} // namespace nivola::kit

namespace nivola::play {

// The box a player name is typed into, with the refusal's text under it and a row of names to
// take instead. What the user types is cut to its first 16 characters as the user sees them
// (an emoji or a letter with its accents is one); nothing else is filtered or trimmed. A click
// on a suggestion puts it in whole; Return submits whatever the box holds. Its owner decides
// what a submit does and what to show. GUI thread.
class UsernameField final : public QWidget {
    Q_OBJECT
public:
    static constexpr int longestName = 16;
    static constexpr int boxHeight = 38;
    // An error from the server keeps to the field's width on this many lines, cut with "…".
    static constexpr int errorLines = 3;

    explicit UsernameField(int width, QWidget* parent = nullptr);

    // `text` cut to its first `count` characters as the user sees them.
    static QString firstCharacters(const QString& text, int count);

    QString text() const;
    // Puts `text` in as it is, without cutting.
    void setText(const QString& text);
    void setError(const std::optional<QString>& error);
    const std::optional<QString>& error() const { return m_error; }
    void setSuggestions(const QStringList& suggestions);
    const QStringList& suggestions() const { return m_suggestions; }
    QLineEdit* box() const { return m_box; }
    // The suggestions' row, hidden without suggestions.
    QWidget* suggestionRow() const { return m_row; }
    kit::TextLabel* errorLabel() const { return m_errorLabel; }

Q_SIGNALS:
    // The user changed the text (typing, pasting, a suggestion).
    void edited(const QString& text);
    // Return in the box.
    void submitted();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void typed(const QString& text);

    QLineEdit* m_box;
    kit::TextLabel* m_errorLabel;
    QWidget* m_row;
    QHBoxLayout* m_rowLayout;
    std::optional<QString> m_error;
    QStringList m_suggestions;
};

} // namespace nivola::play
