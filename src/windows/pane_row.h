#pragma once

#include "windows/layer.h"

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <vector>

class QLabel;

namespace nivola::windows {

// The opacity of a pane's least text: notes, attributions.
inline constexpr double tertiaryOpacity = 0.35;

// The hairline under every settings row but a pane's last.
QColor dividerColour();

// Text as a page draws it, in one font: for loading the font and its glyphs before the page is made.
struct Lettering {
    QFont font;
    QStringList texts;
};

// The font of pane text at `size` points on `base`; half points round to whole pixels.
QFont paneFont(QFont base, double size, QFont::Weight weight);
// White text at `size` points, wrapping when asked; half points round to whole pixels.
QLabel* paneText(const QString& text, double size, QFont::Weight weight, double opacity, QWidget* parent);
// The secondary explanation under a row's title, with its extra line spacing, wrapping.
QLabel* detailText(const QString& text, QWidget* parent);

// A settings row's label column: its title, and when given a detail and a note.
class RowLabel final : public QWidget {
    Q_OBJECT
public:
    explicit RowLabel(const QString& title, const std::optional<QString>& detail = std::nullopt,
        const std::optional<QString>& note = std::nullopt, QWidget* parent = nullptr);

    // How rows with these titles and details draw them, on `base`.
    static std::vector<Lettering> lettering(const QFont& base, const QStringList& titles, const QStringList& details);

    QString title() const;
    std::optional<QString> note() const;
    void setNote(const std::optional<QString>& note);

private:
    QLabel* m_title;
    QLabel* m_note;
};

// One row of a settings pane: a label on the left and its control on the right, or content
// that takes the whole width; padded, at least 60 points high, with a hairline along its bottom
// unless it is the pane's last row.
class PaneRow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int minimumRowHeight = 60;
    static constexpr int padding = 16;

    // `control` may be null: the label alone.
    PaneRow(RowLabel* label, QWidget* control, bool last, QWidget* parent = nullptr);
    // A full-width row: `content`'s items one under the other, aligned to the leading edge.
    PaneRow(const std::vector<QWidget*>& content, bool last, QWidget* parent = nullptr);

    RowLabel* label() const { return m_label; }
    bool last() const { return m_last; }
    // Only a little room above, none below and no minimum height: for a list of rows of its own.
    void hugContent(int top);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RowLabel* m_label = nullptr;
    bool m_last;
};

} // namespace nivola::windows
