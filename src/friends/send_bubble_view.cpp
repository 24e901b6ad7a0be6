/*
 * Draws the send bubble and turns clicks and typing into calls on its model. The constructor sets
 * up what stays, the card with its title strip; build() replaces the body below it whenever the
 * step changes, and refresh() brings the current body's texts, visibility and heights in line with
 * the model on every other change. The model has to signal a new step before the general change,
 * since refresh() expects the widgets build() made for that step. Giving up only calls the owner's
 * cancel hook; the view closes nothing itself.
 */
#include "friends/send_bubble_view.h"

#include "core/language_choice.h"
#include "friends/layer.h"
#include "kit/capsule.h"
#include "kit/close_button.h"
#include "kit/soft_shadow.h"
#include "kit/symbols.h"
#include "texts/language.h"
#include "texts/strings.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace nivola::friends {

using namespace Qt::StringLiterals;

namespace {

constexpr int stripHeight = 30;
constexpr double stripTextSize = 11;
constexpr int stripPadding = 12;
constexpr int stripSpacing = 6;
// The title strip's close button: an x on a faint white circle.
constexpr CloseButton::Look closeLook{20, 0.2, 0.2, 3.2, 1.8, 0.9};
constexpr double cardRadius = 18;
constexpr int bodyPadding = 12;
constexpr int cardSpacing = 10;
constexpr double headlineSize = 13.5;
constexpr double fieldTextSize = 13;
constexpr int fieldPadding = 9;
constexpr double fieldRadius = 10;
constexpr double smallTextSize = 12;
constexpr double counterSize = 10;
constexpr int fewestNoteLines = 2;
constexpr int mostNoteLines = 4;
// Taken off the width in noteLines() and added to the height in refresh(), so both have to agree
// on it.
constexpr int noteSlack = 4; // the editor's own margins
constexpr double pillTextSize = 12;
constexpr int pillPadding = 14;
constexpr int pillHeight = 28;
constexpr double pillPressedOpacity = 0.8;
constexpr double disabledOpacity = 0.45;
constexpr int rowHeight = 32;
constexpr int rowPadding = 10;
constexpr int rowSpacing = 8;
constexpr double rowRadius = 9;
constexpr double dotSize = 8;
constexpr double rowTextSize = 13;
constexpr double chevronSize = 10;
const kit::ShadowStyle cardShadow{QColor::fromRgbF(0.1f, 0.2f, 0.45f, 0.28f), 10, 4};

// The one text colour at different strengths; plates, hints and outlines are the same ink made
// fainter.
QColor ink(double opacity = 1)
{
    QColor colour = SendBubbleView::inkBlue();
    colour.setAlphaF(float(opacity));
    return colour;
}

QColor stripBottom()
{
    return QColor::fromRgbF(0.62f, 0.08f, 0.14f);
}

QColor cardTopFill()
{
    return QColor::fromRgbF(0.97f, 0.98f, 1.0f);
}

QColor cardBottomFill()
{
    return QColor::fromRgbF(0.86f, 0.92f, 0.99f);
}

QColor quietFill()
{
    return QColor::fromRgbF(0.93f, 0.95f, 0.98f);
}

QColor onlineGreen()
{
    return QColor::fromRgbF(0.2f, 0.78f, 0.35f);
}

QFont fontOf(double size, QFont::Weight weight)
{
    QFont font;
    // Qt takes whole pixel sizes only, so the headline's 13.5 is rounded to 14.
    font.setPixelSize(int(std::lround(size)));
    font.setWeight(weight);
    return font;
}

QLabel* label(const QString& text, double size, QFont::Weight weight, const QColor& colour, QWidget* parent)
{
    auto* made = new QLabel(text, parent);
    made->setTextFormat(Qt::PlainText); // names and messages come from other people and the server
    made->setWordWrap(true);
    made->setFont(fontOf(size, weight));
    // A label draws its text in the WindowText role, so setting another role would leave the
    // colour as it was.
    QPalette palette = made->palette();
    palette.setColor(QPalette::WindowText, colour);
    made->setPalette(palette);
    return made;
}

// How many lines `note` takes in the note field, which is as wide as the card allows.
int noteLines(const QString& note, const QFont& font)
{
    // The card's width less 2 * (12 + 9) for the paddings and 4 for the slack, 46 in all. It has
    // to follow the margins set in build() and fieldBox(), or the count differs from what the
    // field shows.
    const double width = SendBubbleView::cardWidth - 2 * (bodyPadding + fieldPadding) - noteSlack;
    int lines = 0;
    for (const QString& paragraph : note.split(u'\n')) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        // Breaks inside a word too long for the line, as the plain text editor does by default;
        // with word breaks alone a long word would count as one line.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        // Each line needs its width before the next is made, as that decides where the next one
        // starts. An invalid line means the text is used up.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
            line.setLineWidth(width);
        layout.endLayout();
        // An empty paragraph still takes a line: a note of "a", a blank line and "b" counts 3.
        lines += std::max(1, layout.lineCount());
    }
    return lines;
}

// The tail: a curved wedge from its frame's top left to its bottom right and back to its left
// edge.
QPainterPath wedge(const QRectF& frame)
{
    // In a frame 20 high the upper curve bends towards y 16 on its way to the tip at the bottom
    // right; the lower one returns by way of y 18 to the left edge at y 15, and closing the path
    // runs up that edge.
    const double midX = frame.center().x();
    QPainterPath path(frame.topLeft());
    path.quadTo(QPointF(midX, frame.top() + frame.height() * 0.8), frame.bottomRight());
    path.quadTo(
        QPointF(midX, frame.top() + frame.height() * 0.9), QPointF(frame.left(), frame.top() + frame.height() * 0.75));
    path.closeSubpath();
    return path;
}

// Counts in the units firstGraphemes() cuts by, so a note cut at the limit reads as exactly the
// limit, and an emoji made of several code units counts once.
qsizetype graphemeCount(const QString& text)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (graphemes.toNextBoundary() != -1)
        ++count;
    return count;
}

// The bubble's pills: a label on a capsule, dimmed while pressed; the whole capsule takes clicks.
class Pill final : public QAbstractButton {
public:
    Pill(const QString& text, const QColor& fill, const QColor& ink, QWidget* parent)
        : QAbstractButton(parent)
        , m_fill(fill)
        , m_ink(ink)
    {
        setText(text);
        setFont(fontOf(pillTextSize, QFont::Bold));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
    }

    QSize sizeHint() const override
    {
        // A text 40 wide makes a pill 68 by 28. With the fixed size policy, the layout neither
        // stretches nor squeezes it.
        return {QFontMetrics(font()).horizontalAdvance(text()) + 2 * pillPadding, pillHeight};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(isEnabled() ? 1.0 : disabledOpacity);
        QColor fill = m_fill;
        // Pressing scales the fill's own alpha, so a faint fill of 0.08 drops to 0.064 and the
        // label keeps its strength. Disabling fades both, through the painter's opacity.
        fill.setAlphaF(float(fill.alphaF() * (isDown() ? pillPressedOpacity : 1.0)));
        painter.fillPath(capsule(QRectF(rect())), fill);
        painter.setPen(m_ink);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
    bool hitButton(const QPoint& position) const override
    {
        // Tests the middle of the pixel instead of its top left corner, which keeps the clickable
        // shape even on both sides.
        return capsule(QRectF(rect())).contains(QPointF(position) + QPointF(0.5, 0.5));
    }

private:
    QColor m_fill;
    QColor m_ink;
};

// One destination: its presence dot, its name and a chevron, on a faint rounded plate.
class DestinationRow final : public QAbstractButton {
public:
    DestinationRow(const Friend& destination, QWidget* parent)
        : QAbstractButton(parent)
        , m_online(destination.online)
    {
        setText(destination.name);
        setFont(fontOf(rowTextSize, QFont::DemiBold));
        setFixedHeight(rowHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
    }

    QSize sizeHint() const override { return {SendBubbleView::cardWidth - 2 * bodyPadding, rowHeight}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rect()), rowRadius, rowRadius);
        painter.fillPath(plate, ink(0.05));

        // In a row 32 high the dot covers x 10 to 18 and y 12 to 20.
        const QRectF dot(rowPadding, (height() - dotSize) / 2, dotSize, dotSize);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_online ? onlineGreen() : ink(0.2));
        painter.drawEllipse(dot);
        // Someone offline has a faint dot with an outline. The outline is drawn half a pixel
        // inside, so its 1 pixel stroke ends at the dot's edge.
        if (!m_online) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(ink(0.1), 1));
            painter.drawEllipse(dot.adjusted(0.5, 0.5, -0.5, -0.5));
        }

        // In a row 300 wide the chevron starts at 284 and the text at 26, which leaves 250 for the
        // name after the gap before the chevron. A longer name ends in an ellipsis.
        const double chevronLeft = width() - rowPadding - chevronSize * 0.6;
        const double textLeft = dot.right() + rowSpacing;
        painter.setPen(ink());
        const QRectF textArea(textLeft, 0, chevronLeft - rowSpacing - textLeft, height());
        painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter,
            fontMetrics().elidedText(text(), Qt::ElideRight, int(textArea.width())));

        const double middle = height() / 2.0;
        const double half = chevronSize * 0.35;
        QPainterPath chevron(QPointF(chevronLeft, middle - half));
        chevron.lineTo(chevronLeft + half, middle);
        chevron.lineTo(chevronLeft, middle + half);
        painter.setPen(QPen(ink(0.4), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(chevron);
    }
    // The whole rectangle takes clicks, including the corners the plate leaves unpainted.
    bool hitButton(const QPoint& position) const override { return rect().contains(position); }

private:
    bool m_online;
};

// The red title strip: a snowflake, the title, a snowflake, and the close button at the right.
class Strip final : public QWidget {
public:
    Strip(QAbstractButton* close, QWidget* parent)
        : QWidget(parent)
    {
        setFixedHeight(stripHeight);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(stripPadding, 0, stripPadding, 0);
        row->setSpacing(stripSpacing);
        m_title
            = label(strings(currentLanguage()).friends.bubbleTitle, stripTextSize, QFont::ExtraBold, Qt::white, this);
        m_title->setWordWrap(false);
        // The snowflakes are painted and not widgets, so the layout only keeps room for them: 11 +
        // 6 = 17 before the title, and 11 after it.
        row->addSpacing(int(stripTextSize) + stripSpacing);
        row->addWidget(m_title);
        row->addSpacing(int(stripTextSize));
        row->addStretch(1);
        // The button arrives without a parent; from here the strip owns it, while the view keeps a
        // plain pointer to it.
        close->setParent(this);
        row->addWidget(close);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient fill(0, 0, 0, height());
        fill.setColorAt(0, SendBubbleView::sendRed());
        fill.setColorAt(1, stripBottom());
        // Within the card's rounded corners, which the strip runs across.
        QPainterPath card;
        // The card's outline in the strip's own coordinates, hence the negated position.
        // Intersecting with it rounds only the top corners, since the radius of 18 ends above the
        // strip's foot at 30; rounding the strip itself would round its foot as well.
        card.addRoundedRect(QRectF(QPointF(-pos()), QSizeF(parentWidget()->size())), cardRadius, cardRadius);
        QPainterPath strip;
        strip.addRect(QRectF(rect()));
        painter.fillPath(card.intersected(strip), fill);
        const double top = (height() - stripTextSize) / 2;
        kit::drawSnowflake(painter, QRectF(stripPadding, top, stripTextSize, stripTextSize), Qt::white);
        // QRect::right() is the last pixel inside, one less than the true edge. A title from x 29
        // with a width of 80 has its right at 108, so the snowflake starts at 115.
        const double after = m_title->geometry().right() + 1 + stripSpacing;
        kit::drawSnowflake(painter, QRectF(after, top, stripTextSize, stripTextSize), Qt::white);
    }

private:
    QLabel* m_title;
};

// The card: its gradient, clipped to its rounded corners, behind the strip and the body.
class Card final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), cardRadius, cardRadius);
        // Runs over the card's present height, so the bottom colour sits at the foot, where the
        // tail continues it, however tall the step makes the card.
        QLinearGradient fill(0, 0, 0, height());
        fill.setColorAt(0, cardTopFill());
        fill.setColorAt(1, cardBottomFill());
        painter.fillPath(shape, fill);
    }
};

// A text field's faint rounded plate with the field inside it.
QWidget* fieldBox(QWidget* field, QWidget* parent)
{
    class Box final : public QWidget {
    public:
        using QWidget::QWidget;

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath plate;
            plate.addRoundedRect(QRectF(rect()), fieldRadius, fieldRadius);
            painter.fillPath(plate, ink(0.06));
        }
    };
    auto* box = new Box(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(fieldPadding, fieldPadding, fieldPadding, fieldPadding);
    // The box takes over a field made without a parent, so the field goes with the step's body.
    field->setParent(box);
    field->setFont(fontOf(fieldTextSize, QFont::Normal));
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, ink());
    palette.setColor(QPalette::PlaceholderText, ink(0.45));
    // Lets the box's plate show through; a field with an opaque base would cover it.
    palette.setColor(QPalette::Base, Qt::transparent);
    field->setPalette(palette);
    layout->addWidget(field);
    return box;
}

} // namespace

SendBubbleView::SendBubbleView(SendBubbleModel& model, double tailAt, Clock& clock, QWidget* parent)
    : PoppingBubble(clock, {}, parent)
    , m_model(model)
    , m_tailAt(tailAt)
    , m_card(new Card(this))
    , m_close(new CloseButton(closeLook, nullptr))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The panel keeps this size in every step; only the card inside it changes height.
    resize(panelSize);
    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The strip is added first and stays; build() appends each step's body below it.
    column->addWidget(new Strip(m_close, m_card));
    connect(m_close, &QAbstractButton::clicked, this, &SendBubbleView::giveUp);
    // The card paints its own gradient; its tail takes the gradient's foot.
    setContent(m_card,
        {.width = cardWidth,
            .radius = cardRadius,
            .shadow = cardShadow,
            .tail = [this](const QRectF& body) { return wedge(tailBeside(body)); },
            .fill = cardBottomFill(),
            .contentPaintsBody = true,
            .corner = QSizeF(panelSize.width() - cardRight, panelSize.height() - cardBottom)});
    connect(&m_model, &SendBubbleModel::stepChanged, this, &SendBubbleView::build);
    connect(&m_model, &SendBubbleModel::changed, this, &SendBubbleView::refresh);
    connect(&m_model, &SendBubbleModel::shownChanged, this, [this] { setShown(m_model.shown()); });
    // Nothing signals the step the model starts in, so the first body is built by hand, once
    // m_card has its layout.
    build();
}

SendBubbleView::~SendBubbleView() = default;

QRect SendBubbleView::card() const
{
    // In the view's coordinates. SendBubble uses it unchanged as the panel's input region, so the
    // view has to stay at the panel's top left.
    return m_card->geometry();
}

QRectF SendBubbleView::tail() const
{
    return tailBeside(QRectF(card()));
}

QRectF SendBubbleView::tailBeside(const QRectF& body) const
{
    // Measured from the body's right edge. A panel in its usual place has m_tailAt at 330, which
    // gives 6. One held 8 inside the left edge of a screen starting at 0, with its anchor at 200,
    // has 192, which gives 144. Above 336 the difference turns negative. In each case tailInset is
    // the least the tail stays in from the edge.
    const double left = body.x() + body.width() - tailSize.width() - std::max(336 - m_tailAt, tailInset);
    // The tail's foot hangs 14 below the body: a body ending at y 200 has its tail end at 214. The
    // rest of the tail lies alongside the body.
    return {left, body.y() + body.height() - tailSize.height() + 14, tailSize.width(), tailSize.height()};
}

QWidget* SendBubbleView::field() const
{
    // A step has at most one text field, and build() clears both pointers first. In the steps
    // without one this answers null, which callers have to check.
    if (m_nameField)
        return m_nameField;
    return m_noteField;
}

void SendBubbleView::build()
{
    if (m_body) {
        // A pill of the old step may be the one whose click changed the step.
        m_body->hide();
        // Deletion waits for the event loop. Until then the old body is still in the card's
        // layout, but a hidden widget takes no room there.
        m_body->deleteLater();
    }
    m_body = new QWidget(m_card);
    m_column = new QVBoxLayout(m_body);
    m_column->setContentsMargins(bodyPadding, bodyPadding, bodyPadding, bodyPadding);
    m_column->setSpacing(cardSpacing);
    // These point into the old body and have to be cleared before a step sets its own. field() and
    // eventFilter() go by them, and would otherwise pick a widget about to be deleted.
    m_headline = nullptr;
    m_nameField = nullptr;
    m_noteField = nullptr;
    m_counter = nullptr;
    m_message = nullptr;
    m_scroller = nullptr;
    m_pills.clear();
    m_rows.clear();

    const Strings::Friends& texts = strings(currentLanguage()).friends;
    // Empty when no destination is set, so the done texts can be made either way.
    const QString to = m_model.destination() ? m_model.destination()->name : QString();
    using Kind = SendBubbleModel::Step::Kind;
    switch (m_model.step().kind) {
    case Kind::name:
        addNameStep();
        break;
    case Kind::note:
        addNoteStep();
        break;
    case Kind::who:
        addWhoStep();
        break;
    case Kind::cargo:
        addCargoStep();
        break;
    case Kind::sending:
        addHeadline(texts.sending);
        break;
    case Kind::done:
        addHeadline(m_model.explains() ? texts.allAboard(to) : texts.allAboardShort(to));
        break;
    case Kind::failed:
        addFailedStep();
        break;
    }
    m_card->layout()->addWidget(m_body);
    // Has to come before refresh(), which lays the card out again: to a layout, a widget not yet
    // shown counts as empty.
    m_body->show();
    refresh();
    // Carries typing on from the name to the note when the panel already has the keyboard.
    // Otherwise it is left alone until a click on the card takes the keyboard and focuses the
    // field.
    if (QWidget* typing = field(); typing && window()->isActiveWindow())
        typing->setFocus();
}

void SendBubbleView::addHeadline(const QString& text)
{
    m_headline = label(text, headlineSize, QFont::Bold, ink(), m_body);
    m_column->addWidget(m_headline);
}

QAbstractButton* SendBubbleView::addPill(const QString& text, bool main, QWidget* parent)
{
    auto* pill = main ? new Pill(text, sendRed(), Qt::white, parent) : new Pill(text, quietFill(), ink(), parent);
    // Kept in the order they are made. refresh() uses the first one in the name and note steps, so
    // their "next" pill has to be made before any other.
    m_pills.push_back(pill);
    return pill;
}

void SendBubbleView::addButtonRow(const std::vector<QAbstractButton*>& pills)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(rowSpacing);
    // The stretch in front pushes the pills to the right.
    row->addStretch(1);
    for (QAbstractButton* pill : pills)
        row->addWidget(pill);
    m_column->addLayout(row);
}

void SendBubbleView::addNameStep()
{
    const Strings::Friends& texts = strings(currentLanguage()).friends;
    addHeadline(texts.askName);
    m_nameField = new QLineEdit(m_model.name());
    m_nameField->setFrame(false);
    m_nameField->setPlaceholderText(texts.namePlaceholder);
    m_column->addWidget(fieldBox(m_nameField, m_body));
    // textEdited comes from the user's edits only, so the setText() below doesn't call this again.
    connect(m_nameField, &QLineEdit::textEdited, this, [this](const QString& typed) {
        const QString kept = firstGraphemes(typed, SendBubbleModel::longestName);
        // Replacing the text moves the cursor to the end, so it is done only when something was
        // cut; otherwise typing in the middle of a name would jump.
        if (kept != typed)
            m_nameField->setText(kept);
        m_model.setName(kept);
    });
    // Return gets past a disabled pill, which is harmless: submitName() itself ignores a blank
    // name and a second call during a save.
    connect(m_nameField, &QLineEdit::returnPressed, &m_model, &SendBubbleModel::submitName);
    m_message = label({}, smallTextSize, QFont::Normal, sendRed(), m_body);
    m_column->addWidget(m_message);
    QAbstractButton* next = addPill(texts.next, true, m_body);
    connect(next, &QAbstractButton::clicked, &m_model, &SendBubbleModel::submitName);
    addButtonRow({next});
}

void SendBubbleView::addNoteStep()
{
    const Strings::Friends& texts = strings(currentLanguage()).friends;
    addHeadline(texts.askNote);
    m_noteField = new QPlainTextEdit(m_model.note());
    m_noteField->setFrameShape(QFrame::NoFrame);
    m_noteField->setPlaceholderText(texts.notePlaceholder);
    // The field grows with the note up to four lines; beyond that it scrolls with the cursor,
    // without a bar.
    m_noteField->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_noteField->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // noteLines() allows for the box's padding and the slack only, so a document margin would make
    // lines break earlier than counted.
    m_noteField->document()->setDocumentMargin(0);
    m_noteField->viewport()->setAutoFillBackground(false);
    m_noteField->installEventFilter(this);
    m_column->addWidget(fieldBox(m_noteField, m_body));
    connect(m_noteField, &QPlainTextEdit::textChanged, this, [this] {
        const QString typed = m_noteField->toPlainText();
        const QString kept = firstGraphemes(typed, SendBubbleModel::longestNote);
        // Unlike the name field's signal, textChanged also follows changes made by code, so it is
        // blocked while the cut text goes in. setPlainText() leaves the cursor at the start, hence
        // the move to the end.
        if (kept != typed) {
            const QSignalBlocker quiet(m_noteField);
            m_noteField->setPlainText(kept);
            m_noteField->moveCursor(QTextCursor::End);
        }
        // Reaches refresh() through the model's changed signal, which updates the counter, the
        // pill and the field's height.
        m_model.setNote(kept);
    });
    auto* row = new QHBoxLayout;
    row->setSpacing(rowSpacing);
    m_counter = label({}, counterSize, QFont::Normal, ink(0.45), m_body);
    m_counter->setWordWrap(false);
    row->addWidget(m_counter);
    row->addStretch(1);
    QAbstractButton* next = addPill(texts.next, true, m_body);
    connect(next, &QAbstractButton::clicked, &m_model, &SendBubbleModel::noteDone);
    row->addWidget(next);
    m_column->addLayout(row);
}

void SendBubbleView::addWhoStep()
{
    const Strings::Friends& texts = strings(currentLanguage()).friends;
    addHeadline(texts.askWho);
    // With nobody to send to, cancelling is the only way on from here.
    if (m_model.friends().empty()) {
        m_column->addWidget(label(texts.noFriendsForTrain, smallTextSize, QFont::Normal, ink(0.7), m_body));
        QAbstractButton* cancel = addPill(texts.cancel, false, m_body);
        connect(cancel, &QAbstractButton::clicked, this, &SendBubbleView::giveUp);
        m_column->addWidget(cancel, 0, Qt::AlignLeft);
        return;
    }
    // A list of scrollingRows entries already scrolls; a shorter one goes straight into the body.
    const bool scrolls = m_model.friends().size() >= scrollingRows;
    QWidget* holder = m_body;
    QVBoxLayout* rows = m_column;
    if (scrolls) {
        m_scroller = new QScrollArea(m_body);
        m_scroller->setFrameShape(QFrame::NoFrame);
        m_scroller->setFixedHeight(scrollHeight);
        m_scroller->setWidgetResizable(true);
        m_scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroller->viewport()->setAutoFillBackground(false);
        // Made without a parent, because setWidget() below hands it to the scroll area.
        holder = new QWidget;
        holder->setAutoFillBackground(false);
        rows = new QVBoxLayout(holder);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(cardSpacing);
        m_scroller->setWidget(holder);
        m_column->addWidget(m_scroller);
    }
    for (const Friend& destination : m_model.friends()) {
        auto* row = new DestinationRow(destination, holder);
        // The row keeps its own copy of the friend. The destination has to be set before
        // proceed(), since a send without one comes straight back to this step.
        connect(row, &QAbstractButton::clicked, this, [this, destination] {
            m_model.setDestination(destination);
            m_model.proceed();
        });
        rows->addWidget(row);
        m_rows.push_back(row);
    }
}

void SendBubbleView::addCargoStep()
{
    const Strings::Friends& texts = strings(currentLanguage()).friends;
    addHeadline(texts.askCargo(m_model.destination() ? m_model.destination()->name : QString()));
    m_message = label(texts.askCargoHint, smallTextSize, QFont::Normal, ink(0.65), m_body);
    m_column->addWidget(m_message);
    QAbstractButton* pill = nullptr;
    // With a note the pill sends it alone. Without one there is nothing to carry and send() would
    // do nothing, so the pill gives up instead.
    if (m_model.trimmedNote()) {
        pill = addPill(texts.noGiftJustNote, true, m_body);
        connect(pill, &QAbstractButton::clicked, this, [this] { m_model.send(std::nullopt, std::nullopt); });
    } else {
        // Its fill is neither of the two addPill() offers, so it is made here and has to be added
        // to m_pills by hand.
        pill = new Pill(texts.nothingThisTime, ink(0.08), ink(), m_body);
        m_pills.push_back(pill);
        connect(pill, &QAbstractButton::clicked, this, &SendBubbleView::giveUp);
    }
    addButtonRow({pill});
}

void SendBubbleView::addFailedStep()
{
    const Strings::Friends& texts = strings(currentLanguage()).friends;
    addHeadline(m_model.step().message);
    auto* row = new QHBoxLayout;
    row->setSpacing(rowSpacing);
    QAbstractButton* again = addPill(texts.tryAgain, true, m_body);
    // Sends the picked thing again if it is still there. After a send of a note alone, or of
    // something that wasn't picked beforehand, this leads back to the cargo step.
    connect(again, &QAbstractButton::clicked, &m_model, &SendBubbleModel::proceed);
    QAbstractButton* cancel = addPill(texts.cancel, false, m_body);
    connect(cancel, &QAbstractButton::clicked, this, &SendBubbleView::giveUp);
    row->addWidget(again);
    row->addWidget(cancel);
    row->addStretch(1);
    m_column->addLayout(row);
}

void SendBubbleView::refresh()
{
    const Strings::Friends& texts = strings(currentLanguage()).friends;
    using Kind = SendBubbleModel::Step::Kind;
    switch (m_model.step().kind) {
    case Kind::name:
        m_pills[0]->setText(m_model.savingName() ? texts.saving : texts.next);
        // The same conditions under which submitName() does nothing, so the pill is enabled only
        // when a click has an effect.
        m_pills[0]->setEnabled(!m_model.name().trimmed().isEmpty() && !m_model.savingName());
        m_pills[0]->updateGeometry();
        m_message->setText(m_model.nameError().value_or(QString()));
        m_message->setVisible(m_model.nameError().has_value());
        break;
    case Kind::note: {
        const QLocale locale;
        // Counts the note as typed, while the pill goes by the trimmed one: three spaces count as
        // 3 and the pill still offers to skip.
        m_counter->setText(
            locale.toString(graphemeCount(m_model.note())) + u'/' + locale.toString(SendBubbleModel::longestNote));
        m_pills[0]->setText(m_model.trimmedNote() ? texts.next : texts.skipNote);
        m_pills[0]->updateGeometry();
        // The field shows two to four lines and grows with what is typed.
        const int shown = std::clamp(noteLines(m_model.note(), m_noteField->font()), fewestNoteLines, mostNoteLines);
        // With a line spacing of 16, an empty note counts one line, is raised to two and gets 36;
        // six lines are held at four and get 68.
        m_noteField->setFixedHeight(shown * m_noteField->fontMetrics().lineSpacing() + noteSlack);
        break;
    }
    case Kind::cargo:
        // The hint shows only while there is neither a tree nor a snowman, and goes as soon as the
        // model is given one.
        m_message->setVisible(m_model.trees().empty() && m_model.snowmen().empty());
        break;
    default:
        break;
    }
    // Runs for every step, because a changed text, a hidden message or a taller field alters the
    // height the card needs.
    relayout();
}

bool SendBubbleView::eventFilter(QObject* watched, QEvent* event)
{
    // Return leaves the note; Shift+Return breaks the line.
    if (watched == m_noteField && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & Qt::ShiftModifier)) {
            // This replaces the body, and m_noteField with it, while the old field is still
            // handling the key; that works because build() puts off the deletion. Answering true
            // keeps the line break out of the note.
            m_model.noteDone();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SendBubbleView::giveUp()
{
    // An empty hook makes this do nothing. The model's step stays as it is, and closing the bubble
    // is up to the owner.
    if (m_model.hooks.cancel)
        m_model.hooks.cancel();
}

} // namespace nivola::friends
