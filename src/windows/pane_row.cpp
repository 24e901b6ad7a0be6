/*
 * Builds the labels and rows that settings panes are made of. paneText makes a plain white label
 * at a given opacity, detailText builds on it for secondary text with wider leading, and RowLabel
 * stacks a title, an optional detail and a note made with these two. PaneRow sets such a label
 * beside a control, or a list of widgets in one column, and paints the divider itself.
 * RowLabel::lettering uses the same size constants as the labels, so the fonts it names match the
 * ones drawn.
 */
#include "windows/pane_row.h"

#include "kit/kit_colours.h"
#include "kit/text_label.h"
#include "windows/layer.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <cmath>

namespace nivola::windows {

namespace {

constexpr double rowTitleSize = 14.5;
constexpr double rowDetailSize = 13.5;
constexpr double rowNoteSize = 12;
constexpr double dividerOpacity = 0.2;
constexpr double detailLeading = 2.5; // points between lines beyond the font's own
constexpr int labelSpacing = 5;
constexpr int controlSpacing = 28;

} // namespace

QColor dividerColour()
{
    static const QColor colour = withOpacity(Qt::white, dividerOpacity);
    return colour;
}

QFont paneFont(QFont base, double size, QFont::Weight weight)
{
    // lround takes halves away from zero, so 14.5 becomes 15 pixels and 13.5 becomes 14.
    base.setPixelSize(int(std::lround(size)));
    base.setWeight(weight);
    return base;
}

QLabel* paneText(const QString& text, double size, QFont::Weight weight, double opacity, QWidget* parent)
{
    auto* label = new TextLabel(text, parent);
    // Left to guess the format, QLabel could read a text with tags in it as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(paneFont(label->font(), size, weight));
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, withOpacity(Qt::white, opacity));
    label->setPalette(colours);
    // Inside a button a label would take the button's text role.
    label->setForegroundRole(QPalette::WindowText);
    return label;
}

QLabel* detailText(const QString& text, QWidget* parent)
{
    QLabel* label = paneText(text, rowDetailSize, QFont::Normal, secondaryOpacity, parent);
    // The extra leading needs rich text; the text itself stays plain.
    const double line = QFontMetricsF(label->font()).lineSpacing();
    label->setTextFormat(Qt::RichText);
    // The height is a percentage of the font's own: with a line spacing of 17, 100 * 19.5 / 17
    // rounds to 115%. The text is escaped so that "<" shows as typed, and goes in last so that a
    // "%1" inside it is not taken for a placeholder.
    label->setText(QStringLiteral("<div style=\"line-height:%1%\">%2</div>")
                       .arg(std::lround(100 * (line + detailLeading) / line))
                       .arg(text.toHtmlEscaped()));
    label->setWordWrap(true);
    return label;
}

RowLabel::RowLabel(
    const QString& title, const std::optional<QString>& detail, const std::optional<QString>& note, QWidget* parent)
    : QWidget(parent)
    , m_title(paneText(title, rowTitleSize, QFont::Normal, 1.0, this))
    , m_note(paneText(note.value_or(QString()), rowNoteSize, QFont::Normal, tertiaryOpacity, this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(labelSpacing);
    m_title->setWordWrap(true);
    column->addWidget(m_title);
    if (detail)
        column->addWidget(detailText(*detail, this));
    m_note->setWordWrap(true);
    // The note's label exists even without a note, so setNote can show one later; hidden, it takes
    // no room in the column.
    m_note->setVisible(note.has_value());
    column->addWidget(m_note);
}

std::vector<Lettering> RowLabel::lettering(const QFont& base, const QStringList& titles, const QStringList& details)
{
    return {
        {paneFont(base, rowTitleSize, QFont::Normal), titles}, {paneFont(base, rowDetailSize, QFont::Normal), details}};
}

QString RowLabel::title() const
{
    return m_title->text();
}

std::optional<QString> RowLabel::note() const
{
    // isVisibleTo ignores whether the pane itself is on screen, so a note is reported before the
    // row is first shown. An empty string set as a note still counts as one.
    return m_note->isVisibleTo(this) ? std::optional(m_note->text()) : std::nullopt;
}

void RowLabel::setNote(const std::optional<QString>& note)
{
    m_note->setText(note.value_or(QString()));
    m_note->setVisible(note.has_value());
}

PaneRow::PaneRow(RowLabel* label, QWidget* control, bool last, QWidget* parent)
    : QWidget(parent)
    , m_label(label)
    , m_last(last)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, padding, 0, padding);
    row->setSpacing(0);
    row->addWidget(label, 1, Qt::AlignVCenter);
    if (control) {
        row->addSpacing(controlSpacing);
        row->addWidget(control, 0, Qt::AlignVCenter);
    }
    setMinimumHeight(minimumRowHeight);
}

// m_label stays null here, so label() gives null for a full-width row.
PaneRow::PaneRow(const std::vector<QWidget*>& content, bool last, QWidget* parent)
    : QWidget(parent)
    , m_last(last)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, padding, 0, padding);
    column->setSpacing(labelSpacing);
    for (QWidget* item : content)
        column->addWidget(item);
    setMinimumHeight(minimumRowHeight);
}

void PaneRow::hugContent(int top)
{
    layout()->setContentsMargins(0, top, 0, 0);
    setMinimumHeight(0);
}

void PaneRow::paintEvent(QPaintEvent*)
{
    if (m_last)
        return;
    const int left = contentsRect().left();
    // Painted in the row's last pixel line, so it adds no height: a row 60 high has it at y = 59.
    QPainter(this).fillRect(QRect(left, height() - 1, width() - left, 1), dividerColour());
}

} // namespace nivola::windows
