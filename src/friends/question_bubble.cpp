/*
 * Shows a question as a card of child widgets inside a popping bubble. The card is built once from
 * the model's texts, and from then on the model's state drives the view: a click goes to the
 * model's answer(), the model signals its change, and follow() reads the state back to dim the
 * buttons, lay out again and open or close. The buttons paint and hit-test themselves with the
 * same capsule shape, so what is drawn is what can be clicked.
 */
#include "friends/question_bubble.h"

#include "friends/layer.h"
#include "friends/question_model.h"
#include "kit/capsule.h"
#include "kit/kit_colours.h"
#include "snowman/speech_bubble.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace nivola::friends {

namespace {

const QColor headerTop = QColor::fromRgbF(0.2F, 0.55F, 0.95F);
const QColor headerBottom = QColor::fromRgbF(0.12F, 0.4F, 0.85F);
const QColor yesFill = QColor::fromRgbF(0.8F, 0.13F, 0.2F);
const QColor noFill = QColor::fromRgbF(0.93F, 0.95F, 0.98F);
constexpr int bodyMargin = 14;
constexpr int bodySpacing = 10;
constexpr int buttonSpacing = 8;
constexpr int lineSize = 14;
constexpr int labelSize = 12;
constexpr double pressedOpacity = 0.8;
constexpr double answeringOpacity = 0.6;

} // namespace

PillButton::PillButton(const QString& text, QColor fill, QColor ink, QWidget* parent)
    : QAbstractButton(parent)
    , m_fill(fill)
    , m_ink(ink)
{
    setText(text);
    QFont font = QWidget::font();
    font.setPixelSize(labelSize);
    font.setWeight(QFont::Bold);
    // sizeHint() measures with the widget's own font, so the bold label font has to be set before
    // anyone asks for the size, as the bubble's constructor does.
    setFont(font);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

QSize PillButton::sizeHint() const
{
    // A label 50 points wide gives 50 + 2 × 14 = 78 by 28.
    return {fontMetrics().horizontalAdvance(text()) + 2 * padding, capsuleHeight};
}

void PillButton::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centred in height, should a layout make the widget taller: at a height of 40 the capsule
    // starts at (40 − 28) / 2 = 6. hitButton() must use the same rectangle.
    const QRectF area(0, (height() - capsuleHeight) / 2.0, width(), capsuleHeight);
    painter.fillPath(capsule(area), withOpacity(m_fill, isDown() ? pressedOpacity : 1));
    painter.setPen(m_ink);
    painter.drawText(area, Qt::AlignCenter, text());
}

bool PillButton::hitButton(const QPoint& position) const
{
    const QRectF area(0, (height() - capsuleHeight) / 2.0, width(), capsuleHeight);
    // A QPoint names a pixel's top left corner; the added half tests the pixel's centre.
    return capsule(area).contains(QPointF(position) + QPointF(0.5, 0.5));
}

QuestionBubble::QuestionBubble(QuestionModel& model, Clock& clock, QWidget* parent)
    : PoppingBubble(clock, {}, parent)
    , m_model(model)
    , m_card(new QWidget(this))
    , m_line(new QLabel(m_card))
    , m_buttons(new QWidget(m_card))
    , m_yes(new PillButton(model.texts().yes, yesFill, Qt::white, m_buttons))
    , m_no(new PillButton(model.texts().no, noFill, speechBubble::ink, m_buttons))
{
    auto* stack = new QVBoxLayout(m_card);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(new speechBubble::Header(model.texts().title, headerTop, headerBottom, m_card));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(bodyMargin, bodyMargin, bodyMargin, bodyMargin);
    body->setSpacing(bodySpacing);
    stack->addLayout(body);

    m_line->setTextFormat(Qt::PlainText); // a peer's name is in it
    m_line->setWordWrap(true);
    QFont font = m_line->font();
    font.setPixelSize(lineSize);
    font.setWeight(QFont::Bold);
    m_line->setFont(font);
    QPalette palette = m_line->palette();
    palette.setColor(QPalette::WindowText, speechBubble::ink);
    m_line->setPalette(palette);
    m_line->setText(model.texts().line);
    body->addWidget(m_line);

    auto* row = new QHBoxLayout(m_buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(buttonSpacing);
    row->addWidget(m_yes);
    row->addWidget(m_no);
    row->addStretch();
    // Where two long answers do not fit beside each other, they stand one above the other.
    if (m_yes->sizeHint().width() + buttonSpacing + m_no->sizeHint().width() > width - 2 * bodyMargin) {
        // There are 270 − 2 × 14 = 242 points for the row. Two buttons 117 wide need 117 + 8 + 117
        // = 242 and stay side by side; two of 118 need 244 and are stacked.
        row->setDirection(QBoxLayout::TopToBottom);
        row->setAlignment(m_yes, Qt::AlignLeft);
        row->setAlignment(m_no, Qt::AlignLeft);
    }
    body->addWidget(m_buttons);
    connect(m_yes, &QAbstractButton::clicked, &m_model, [this] { m_model.answer(true); });
    connect(m_no, &QAbstractButton::clicked, &m_model, [this] { m_model.answer(false); });

    m_card->setAutoFillBackground(false);
    m_card->hide();
    setContent(m_card, {.width = width});
    connect(&m_model, &QuestionModel::changed, this, &QuestionBubble::follow);
    // The model may already be shown or answered, and no signal would come for that.
    follow();
}

void QuestionBubble::follow()
{
    // Disabling the container disables both answers at once.
    m_buttons->setEnabled(!m_model.answering());
    // The model also signals when it hides after an answer, so the effect is made only the first
    // time. It is never taken off, because the model never clears its answering state.
    if (m_model.answering() && !m_buttons->graphicsEffect()) {
        auto* dim = new QGraphicsOpacityEffect(m_buttons);
        dim->setOpacity(answeringOpacity);
        m_buttons->setGraphicsEffect(dim);
    }
    relayout();
    setShown(m_model.shown());
}

} // namespace nivola::friends
