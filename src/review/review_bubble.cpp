/*
 * Builds the review form as a card inside a popping bubble and keeps it in step with the model.
 * Input goes one way: a click or an edit calls the model, the model emits changed, and follow
 * rewrites every widget from what the model then holds. The stars and the consent box keep no
 * state of their own about the review; they ask for it through functions each time they paint.
 * Only the hovered star lives here, in m_hovered, shared by all five stars. After each change the
 * text field is measured first and the bubble laid out last, since its height depends on the
 * field's.
 */
#include "review/review_bubble.h"

#include "core/language_choice.h"
#include "kit/capsule_button.h"
#include "review/layer.h"
#include "review/review_model.h"
#include "snowman/speech_bubble.h"
#include "texts/strings.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace nivola::review {

namespace {

using speechBubble::ink;
const QColor red{204, 33, 51}; // (0.8, 0.13, 0.2)
const QColor gold{255, 189, 26}; // (1.0, 0.74, 0.1)
const QColor headerTop{51, 140, 242}; // (0.2, 0.55, 0.95)
const QColor headerBottom{31, 102, 217}; // (0.12, 0.4, 0.85)
const QColor notNowFill{237, 242, 250}; // (0.93, 0.95, 0.98)

constexpr int bodyMargin = 14;
constexpr int bodySpacing = 10;
constexpr int starSide = 34;
constexpr int starSpacing = 4;
constexpr double starSize = 26;
constexpr double hoveredScale = 1.15;
// The space between a field's edge and its words. styleField gives 5 of it as padding; in the
// words' field the text document's default margin of 4 makes up the rest.
constexpr int fieldMargin = 9;
constexpr int boxSide = 16;
constexpr int pillHeight = 28;
constexpr int pillPadding = 14;
constexpr int questionSize = 14;
constexpr int fieldTextSize = 13;
constexpr int consentTextSize = 12;
constexpr int messageSize = 12;

QColor faded(QColor colour, double opacity)
{
    colour.setAlphaF(float(opacity));
    return colour;
}

QFont fontOf(int size, QFont::Weight weight)
{
    QFont font;
    font.setPointSize(size);
    font.setWeight(weight);
    return font;
}

// Plain text is set outright because QLabel's default guesses the format, and a message that looks
// like markup would be rendered as such.
QLabel* wrappingLabel(int size, QFont::Weight weight, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText); // the server's words among them
    label->setWordWrap(true);
    label->setFont(fontOf(size, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

// A five-pointed star in `box`.
QPainterPath starPath(const QRectF& box)
{
    QPainterPath path;
    const QPointF centre = box.center();
    const double outer = box.width() / 2;
    const double inner = outer * 0.42;
    for (int corner = 0; corner < 10; ++corner) {
        const double angle = -std::numbers::pi / 2 + corner * std::numbers::pi / 5;
        const double reach = corner % 2 == 0 ? outer : inner;
        const QPointF point = centre + QPointF(std::cos(angle) * reach, std::sin(angle) * reach);
        if (corner == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

// One of the five stars: lit up to the hovered one, else up to the picked one; it grows a
// little while the pointer is on it.
class StarButton final : public QAbstractButton {
public:
    StarButton(
        int number, Clock& clock, std::function<int()> lit, std::function<void(int, bool)> hover, QWidget* parent)
        : QAbstractButton(parent)
        , m_number(number)
        , m_lit(std::move(lit))
        , m_hover(std::move(hover))
        , m_grown(ReviewBubble::starResponse, ReviewBubble::starDamping)
        , m_ticker(clock, [this](double seconds) {
            m_grown.step(seconds);
            update();
            return !m_grown.settled();
        })
    {
        setFixedSize(starSide, starSide);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(strings(currentLanguage()).review.stars(number));
    }

    void setHovered(bool hovered)
    {
        const double target = hovered ? 1 : 0;
        // hoverStar calls this on all five stars at every move, so a star whose state stays the
        // same must not wake its ticker.
        if (target == m_grown.target())
            return;
        m_grown.setTarget(target);
        m_ticker.wake();
    }
    // Goes from 1 at rest to 1.15 when fully hovered, which makes the star 29.9 pixels wide inside
    // its 34-pixel button.
    double scale() const { return 1 + (hoveredScale - 1) * m_grown.value(); }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double size = starSize * scale();
        const QRectF box(QPointF(width() - size, height() - size) / 2, QSizeF(size, size));
        const QPainterPath star = starPath(box);
        // Each star compares its own number with the shared count: with star 2 hovered, stars 1
        // and 2 are gold even if 5 was picked, and the picked count returns when the pointer
        // leaves.
        if (m_lit() >= m_number) {
            painter.fillPath(star, gold);
        } else {
            painter.setPen(QPen(faded(ink, 0.22), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.drawPath(star);
        }
    }
    void enterEvent(QEnterEvent* /*event*/) override { m_hover(m_number, true); }
    void leaveEvent(QEvent* /*event*/) override { m_hover(m_number, false); }

private:
    int m_number;
    std::function<int()> m_lit;
    std::function<void(int, bool)> m_hover;
    Spring m_grown; // 0 at rest, 1 hovered
    // Declared after m_grown, so it is destroyed before the spring its callback steps.
    AnimationTicker m_ticker;
};

// The consent box and its line, one button.
class ConsentBox final : public QAbstractButton {
public:
    ConsentBox(std::function<bool()> ticked, QWidget* parent)
        : QAbstractButton(parent)
        , m_ticked(std::move(ticked))
        , m_label(wrappingLabel(consentTextSize, QFont::DemiBold, faded(ink, 0.85), this))
    {
        // The label covers most of the button; letting the mouse through makes a click on the
        // words count as a click on the button.
        m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // As tall as its wrapped line at the width it is given: a button's fixed height would be
        // that of the line laid out wider, cutting its last line in the longer languages.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        auto* row = new QHBoxLayout(this);
        // Keeps the left 24 pixels free for the box, which paintEvent draws there by hand.
        row->setContentsMargins(boxSide + 8, 0, 0, 0);
        row->addWidget(m_label);
    }

    void setText(const QString& text) { m_label->setText(text); }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool on = m_ticked();
        // Inset by half the pen's width of 1.2, so the outline's outer edge falls exactly on 0 and
        // 16 and nothing is clipped.
        const QRectF box(0.6, 0.6, boxSide - 1.2, boxSide - 1.2);
        painter.setPen(QPen(on ? red : faded(ink, 0.3), 1.2));
        painter.setBrush(on ? red : QColor(Qt::white));
        painter.drawRoundedRect(box, 4, 4);
        if (!on)
            return;
        painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath check(QPointF(4.5, 8.5));
        check.lineTo(7, 11);
        check.lineTo(11.5, 5.5);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(check);
    }

private:
    std::function<bool()> m_ticked;
    QLabel* m_label;
};

// The bubble's buttons: a bold label on a small capsule.
class Pill final : public CapsuleButton {
public:
    Pill(const QColor& fill, const QColor& label, QWidget* parent)
        : CapsuleButton(Look{.weight = QFont::Bold,
                            .label = label,
                            .padding = pillPadding,
                            .fill = fill,
                            .pressedOpacity = 0.8,
                            .height = pillHeight},
            {}, false, parent)
    {
    }
};

QString questionFor(const Strings::Review& texts, int stars)
{
    if (stars == 0)
        return texts.ask;
    return stars < ReviewModel::manyStars ? texts.whatWrong : texts.glad;
}

void styleField(QWidget& field)
{
    field.setFont(fontOf(fieldTextSize, QFont::Normal));
    field.setStyleSheet(QStringLiteral("background: rgba(23, 43, 84, 15); border: none; border-radius: 10px;"
                                       " color: rgb(23, 43, 84); padding: %1px;")
                            .arg(fieldMargin - 4));
}

// Sorts the star count into the groups that show different parts of the form. Going from four
// stars to five stays in group 2, so it does not count as a change of shape in follow, while going
// from three to four does.
int starGroup(int stars)
{
    if (stars == 0)
        return 0;
    return stars < ReviewModel::manyStars ? 1 : 2;
}

} // namespace

ReviewBubble::ReviewBubble(ReviewModel& model, Clock& clock, QWidget* parent)
    : PoppingBubble(clock, {.pop = {}, .resizeResponse = changeResponse, .resizeDamping = changeDamping}, parent)
    , m_model(model)
    , m_card(new QWidget(this))
{
    const Strings::Review& texts = strings(currentLanguage()).review;
    auto* stack = new QVBoxLayout(m_card);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    m_header = new speechBubble::Header(texts.title, headerTop, headerBottom, m_card);
    stack->addWidget(m_header);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(bodyMargin, bodyMargin, bodyMargin, bodyMargin);
    body->setSpacing(bodySpacing);
    stack->addLayout(body);

    m_question = wrappingLabel(questionSize, QFont::Bold, ink, m_card);
    body->addWidget(m_question);
    auto* stars = new QHBoxLayout;
    stars->setSpacing(starSpacing);
    stars->addStretch();
    for (int number = 1; number <= 5; ++number) {
        // The hovered star takes precedence over the picked one; 0 in m_hovered means the pointer
        // is on none.
        auto* star = new StarButton(
            number, clock, [this] { return m_hovered >= 1 ? m_hovered : m_model.stars(); },
            [this](int n, bool entered) { hoverStar(n, entered); }, m_card);
        connect(star, &QAbstractButton::clicked, this, [this, number] { m_model.pick(number); });
        m_stars.at(std::size_t(number - 1)) = star;
        stars->addWidget(star);
    }
    stars->addStretch();
    body->addLayout(stars);

    m_text = new QPlainTextEdit(m_card);
    styleField(*m_text);
    m_text->setFrameShape(QFrame::NoFrame);
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        m_model.setText(m_text->toPlainText());
        // The model cuts the text to its longest length. When the cut text equals what it already
        // held, as when one more letter is typed at the end of a full text, it emits nothing and
        // follow does not run, so the field is put right here. The signals are blocked because
        // setPlainText would otherwise report the replacement as another edit.
        if (m_text->toPlainText() != m_model.text()) {
            const QSignalBlocker quiet(m_text);
            m_text->setPlainText(m_model.text());
            m_text->moveCursor(QTextCursor::End);
        }
    });
    body->addWidget(m_text);

    m_consent = new ConsentBox([this] { return m_model.consent(); }, m_card);
    // The cast is needed: QAbstractButton's setText is not virtual, and called through the base it
    // would set the button's own unseen text instead of the label's.
    static_cast<ConsentBox*>(m_consent)->setText(texts.showIt);
    connect(m_consent, &QAbstractButton::clicked, this, [this] { m_model.toggleConsent(); });
    body->addWidget(m_consent);

    m_firstName = new QLineEdit(m_card);
    styleField(*m_firstName);
    m_firstName->setPlaceholderText(texts.firstName);
    m_firstName->setText(m_model.firstName());
    connect(m_firstName, &QLineEdit::textEdited, this, [this](const QString& typed) {
        m_model.setFirstName(typed);
        // As with the words' field, a cut that leaves the model's name unchanged emits nothing, so
        // the extra letters are taken out here.
        if (typed != m_model.firstName())
            m_firstName->setText(m_model.firstName());
    });
    body->addWidget(m_firstName);

    m_message = wrappingLabel(messageSize, QFont::Normal, red, m_card);
    body->addWidget(m_message);

    m_buttons = new QWidget(m_card);
    auto* row = new QHBoxLayout(m_buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addStretch();
    m_notNow = new Pill(notNowFill, ink, m_buttons);
    m_notNow->setText(texts.notNow);
    connect(m_notNow, &QAbstractButton::clicked, this, [this] { m_model.notNow(); });
    row->addWidget(m_notNow);
    m_send = new Pill(red, Qt::white, m_buttons);
    connect(m_send, &QAbstractButton::clicked, this, [this] { m_model.send(); });
    row->addWidget(m_send);
    body->addWidget(m_buttons);

    m_line = wrappingLabel(questionSize, QFont::Bold, ink, m_card);
    body->addWidget(m_line);

    m_card->hide();
    setContent(m_card, {.width = int(width)});
    connect(&m_model, &ReviewModel::changed, this, &ReviewBubble::follow);
    // Gives the new widgets their first texts and visibility, as changed tells only of later
    // changes. It has to come last because follow touches every widget made above.
    follow();
}

ReviewBubble::~ReviewBubble() = default;

// Takes 1 to 5; with anything else, at throws. The cast holds because the constructor puts nothing
// but StarButtons into m_stars.
double ReviewBubble::starScale(int number) const
{
    return static_cast<const StarButton*>(m_stars.at(std::size_t(number - 1)))->scale();
}

// Sets everything from the model on each call instead of tracking what changed, so it may run at
// any time and in any step. The form shows while asking and after a failure; while sending and
// after success one line takes its place.
void ReviewBubble::follow()
{
    const Strings::Review& texts = strings(currentLanguage()).review;
    const ReviewModel::Step& step = m_model.step();
    const bool form = step.kind == ReviewModel::Step::Kind::asking || step.kind == ReviewModel::Step::Kind::failed;
    const int stars = m_model.stars();

    m_header->setTitle(texts.title);
    m_question->setVisible(form);
    m_question->setText(questionFor(texts, stars));
    for (QAbstractButton* star : m_stars) {
        star->setVisible(form);
        // The lit count is read only while painting, so a star has to be told to paint again when
        // the model changes.
        star->update();
    }
    m_text->setVisible(form && stars >= 1);
    m_text->setPlaceholderText(stars < ReviewModel::manyStars ? texts.wrongPlaceholder : texts.gladPlaceholder);
    // Written only when it differs: setPlainText puts the cursor back to the start and clears the
    // undo history, which would disturb the user at every letter.
    if (m_text->toPlainText() != m_model.text())
        m_text->setPlainText(m_model.text());
    m_consent->setVisible(form && stars >= ReviewModel::manyStars);
    m_consent->update();
    m_firstName->setVisible(form && stars >= ReviewModel::manyStars && m_model.consent());
    if (m_firstName->text() != m_model.firstName())
        m_firstName->setText(m_model.firstName());
    m_message->setVisible(form && step.kind == ReviewModel::Step::Kind::failed);
    m_message->setText(step.message);
    m_buttons->setVisible(form);
    m_send->setVisible(stars >= 1);
    // Within the form any step other than asking is a failure, so the button then offers another
    // try.
    m_send->setText(step.kind == ReviewModel::Step::Kind::asking ? texts.send : texts.tryAgain);
    m_send->setEnabled(m_model.canSend());
    m_notNow->setText(texts.notNow);

    m_line->setVisible(!form);
    if (step.kind == ReviewModel::Step::Kind::sending)
        m_line->setText(texts.sending);
    else
        m_line->setText(stars >= ReviewModel::manyStars ? texts.thanks : texts.thanksFix);

    // Compared before setShown passes the model's wish on. A bubble that is just appearing or
    // leaving is already moving, so its new height is not sprung as well.
    const bool popping = m_model.shown() != pop().shown();
    setShown(m_model.shown());
    const Shape shape{starGroup(stars), m_model.consent(), step.kind};
    const bool reshaped = shape != m_shape;
    m_shape = shape;
    // The field's height must be settled before relayout measures the card.
    fitTextField();
    relayout(reshaped && !popping && pop().onScreen());
}

// Lays the text out afresh to count its wrapped lines, 250 pixels wide: 296 less twice 14 for the
// body and twice 9 for the field. Both loops stop once the count passes mostTextLines, so a long
// text costs no more than six lines of layout. The result is held between 2 and 5; an empty text
// gives 2.
int ReviewBubble::textLines() const
{
    // Wrapped as the field wraps, inside its margins.
    const double textWidth = width - 2 * bodyMargin - 2 * fieldMargin;
    QTextOption option;
    option.setWrapMode(m_text->wordWrapMode());
    int lines = 0;
    for (QTextBlock block = m_text->document()->begin(); block.isValid() && lines <= mostTextLines;
         block = block.next()) {
        QTextLayout layout(block.text(), m_text->font());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid() && lines <= mostTextLines;
             line = layout.createLine()) {
            // The width decides where this line breaks, and so where the next createLine begins.
            line.setLineWidth(textWidth);
            ++lines;
        }
        layout.endLayout();
    }
    return std::clamp(lines, fewestTextLines, mostTextLines);
}

// With a line spacing of 16, two lines make 32 + 18 + 1 = 51 pixels and five lines make 99.
void ReviewBubble::fitTextField()
{
    // One pixel more than the lines and margins: the field scrolls unless its last line has one
    // to spare.
    m_text->setFixedHeight(textLines() * m_text->fontMetrics().lineSpacing() + 2 * fieldMargin + 1);
}

void ReviewBubble::hoverStar(int number, bool entered)
{
    // A leave clears the hover only if its star is still the hovered one, so a leave from star 3
    // that comes after the entry to star 4 does not undo it.
    if (entered)
        m_hovered = number;
    else if (m_hovered == number)
        m_hovered = 0;
    for (std::size_t index = 0; index < m_stars.size(); ++index) {
        static_cast<StarButton*>(m_stars.at(index))->setHovered(m_hovered == int(index) + 1);
        // All the stars repaint, not just the one that grows or shrinks, because the gold reaches
        // up to the hovered one.
        m_stars.at(index)->update();
    }
}

} // namespace nivola::review
