/*
 * Draws a rounded name box with an error text and a row of suggestion chips under it, and tells
 * its owner when the user changes the name or presses Return. Typing passes through typed, which
 * cuts the text to the longest name and emits edited; a chip writes its name into the box and
 * emits the same signal. Text, error and suggestions set from outside come back through no signal
 * of this class.
 */
#include "play/username_field.h"

#include "core/language_choice.h"
#include "kit/fitted_text.h"
#include "kit/text_label.h"
#include "play/layer.h"
#include "play/play_texts.h"
#include "texts/player_strings.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

namespace nivola::play {

namespace {

constexpr int boxCorner = 10;
constexpr int boxPadding = 12;

// One name to take instead: a faint capsule labelled with the name.
class SuggestionChip final : public QAbstractButton {
public:
    SuggestionChip(const QString& name, QWidget* parent)
        : QAbstractButton(parent)
    {
        setText(name);
        QFont label = font();
        label.setPixelSize(12);
        label.setWeight(QFont::DemiBold);
        setFont(label);
        setCursor(Qt::PointingHandCursor);
        // Measured only now, because sizeHint reads the metrics of the font just set.
        setFixedSize(sizeHint());
    }

    // Nine pixels on either side of the name; at a height of 24 the painted ends have a radius of
    // 12.
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(text()) + 18, 24}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        painter.fillPath(capsule, QColor::fromRgbF(1, 1, 1, isDown() ? 0.2f : 0.12f));
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

UsernameField::UsernameField(int width, QWidget* parent)
    : QWidget(parent)
    , m_box(new QLineEdit(this))
    , m_errorLabel(kit::textLabel({}, 12, QFont::DemiBold, QColor::fromRgbF(1.0f, 0.5f, 0.45f), this))
    , m_row(new QWidget(this))
    , m_rowLayout(new QHBoxLayout(m_row))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_box->setFrame(false);
    m_box->setFixedSize(width, boxHeight);
    m_box->setTextMargins(boxPadding, 0, boxPadding, 0);
    m_box->setPlaceholderText(playerTexts().usernamePlaceholder);
    QFont boxFont = m_box->font();
    boxFont.setPixelSize(15);
    boxFont.setWeight(QFont::Medium);
    m_box->setFont(boxFont);
    QPalette colours = m_box->palette();
    // The box paints no ground of its own, so the shape drawn by paintEvent shows through it.
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, Qt::white);
    colours.setColor(QPalette::PlaceholderText, QColor::fromRgbF(1, 1, 1, 0.4f));
    m_box->setPalette(colours);
    column->addWidget(m_box);

    m_errorLabel->setWordWrap(true);
    m_errorLabel->setFixedWidth(width);
    m_errorLabel->hide();
    column->addWidget(m_errorLabel);

    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(6);
    m_row->hide();
    column->addWidget(m_row);

    // textEdited comes only from the user's edits, unlike textChanged, so a setText from code does
    // not run typed again.
    connect(m_box, &QLineEdit::textEdited, this, &UsernameField::typed);
    connect(m_box, &QLineEdit::returnPressed, this, &UsernameField::submitted);
}

// Walks from one grapheme boundary to the next and cuts at the boundary numbered count, so an
// emoji of several code units is kept whole or left out whole. A text that ends sooner comes back
// as it is. Expects a count of at least 1, as seen is compared once it has risen.
QString UsernameField::firstCharacters(const QString& text, int count)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    while (graphemes.toNextBoundary() != -1) {
        if (++seen == count)
            return text.left(graphemes.position());
    }
    return text;
}

QString UsernameField::text() const
{
    return m_box->text();
}

void UsernameField::setText(const QString& text)
{
    if (m_box->text() != text)
        m_box->setText(text);
}

void UsernameField::typed(const QString& text)
{
    const QString kept = firstCharacters(text, longestName);
    if (kept != text) {
        // setText moves the cursor to the end, so its place is read first and held within the
        // shorter text: with 18 plain letters a cursor at 18 goes to 16, while one at 5 stays
        // there.
        const int cursor = std::min(m_box->cursorPosition(), int(kept.size()));
        m_box->setText(kept);
        m_box->setCursorPosition(cursor);
    }
    Q_EMIT edited(kept);
}

void UsernameField::setError(const std::optional<QString>& error)
{
    m_error = error;
    // The fixed width set in the constructor is also the maximum width, so the wrapping width is
    // known before any layout has run.
    m_errorLabel->setText(
        error ? kit::fittedLines(*error, m_errorLabel->font(), m_errorLabel->maximumWidth(), errorLines) : QString());
    m_errorLabel->setVisible(error.has_value());
    // The edge drawn in paintEvent is brighter while an error is held.
    update();
}

void UsernameField::setSuggestions(const QStringList& suggestions)
{
    if (suggestions == m_suggestions)
        return;
    m_suggestions = suggestions;
    // takeAt only hands the item over: the widget, a child of m_row, and the item are deleted
    // separately. The closing stretch has no widget, and deleting null does nothing.
    while (QLayoutItem* item = m_rowLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_row->setVisible(!suggestions.isEmpty());
    if (suggestions.isEmpty())
        return;
    auto* lead = kit::textLabel(playerTexts().tryThese, 12, QFont::Normal, QColor::fromRgbF(1, 1, 1, 0.55f), m_row);
    m_rowLayout->addWidget(lead);
    for (const QString& name : suggestions) {
        auto* chip = new SuggestionChip(name, m_row);
        connect(chip, &QAbstractButton::clicked, this, [this, name] {
            setText(name);
            // setText emits no textEdited, so the change is announced by hand.
            Q_EMIT edited(name);
        });
        m_rowLayout->addWidget(chip);
    }
    m_rowLayout->addStretch(1);
}

void UsernameField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(m_box->geometry());
    QPainterPath shape;
    shape.addRoundedRect(box, boxCorner, boxCorner);
    painter.fillPath(shape, QColor::fromRgbF(0, 0, 0, 0.28f));
    QPainterPath edge;
    // Half a pixel inwards, the one-pixel line covers whole pixels instead of blurring across two;
    // the radius shrinks by the same half, to 9.5.
    edge.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), boxCorner - 0.5, boxCorner - 0.5);
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, m_error ? 0.5f : 0.12f), 1));
    painter.drawPath(edge);
}

} // namespace nivola::play
