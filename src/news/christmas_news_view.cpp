/*
 * Builds the question bubble and the card pager side by side in one widget and lets the model
 * decide which of them is the content. Button clicks go straight to the model; its changed()
 * signal comes back to follow(), which rewrites the question, picks the content and shows or hides
 * it. The panel asks neededHeight() how much room the current choice takes, so texts and
 * visibility must be up to date before it is read.
 */
#include "news/christmas_news_view.h"

#include "core/language_choice.h"
#include "kit/soft_shadow.h"
#include "news/berry_button.h"
#include "news/bubble_tail.h"
#include "news/humbug_button.h"
#include "news/layer.h"
#include "news/news_art_kit.h"
#include "news/news_art_sources.h"
#include "news/news_button.h"
#include "news/news_cards_view.h"
#include "news/rounded_font.h"
#include "snowman/speech_bubble.h"
#include "texts/strings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace nivola::news {

namespace {

const QColor headerTop = QColor::fromRgbF(0.91F, 0.2F, 0.25F);
const QColor headerBottom = QColor::fromRgbF(0.76F, 0.1F, 0.17F);
const ShadowStyle bubbleShadow{QColor::fromRgbF(0.1F, 0.2F, 0.45F, 0.28F), 10, 4};
const ShadowStyle cardShadow{QColor::fromRgbF(0.1F, 0.2F, 0.45F, 0.3F), 12, 5};
// The bubble and the pager grow from 0.4 about their tail's corner as they fade in.
constexpr BubblePopStyle popStyle{.response = 0.35, .dampingFraction = 0.65, .hiddenScale = 0.4};
constexpr double bubbleRadius = 16;
constexpr int bodyMargin = 14;
constexpr int bodySpacing = 10;
// Points of the rounded face, a pixel each as everywhere in the windows.
constexpr int headerSize = 11;
constexpr int questionSize = 14;
constexpr int answerSpacing = 8;
constexpr int tightestPadding = 6; // of an answer's label, each side, before the two stack

// Activating the layout first brings it up to date with a text or visibility that has just
// changed. With wrapping text the height depends on the width; a layout without it gives the
// height of its size hint.
int heightFor(QWidget& widget, int width)
{
    widget.layout()->activate();
    const QLayout& layout = *widget.layout();
    return layout.hasHeightForWidth() ? layout.heightForWidth(width) : layout.sizeHint().height();
}

} // namespace

ChristmasNewsView::ChristmasNewsView(ChristmasNewsModel& model, Clock& clock, NewsArtSources pictures,
    std::function<bool()> reduceMotion, QWidget* parent)
    : PoppingBubble(clock, {.pop = popStyle}, parent)
    , m_model(model)
    , m_bubble(new QWidget(this))
    , m_pager(new NewsCardsView(model, clock, std::move(pictures), std::move(reduceMotion), this))
{
    // The title and the answers are read once here, while follow() reads the question again at
    // every change.
    const Strings::News& texts = strings(currentLanguage()).news;
    auto* stack = new QVBoxLayout(m_bubble);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    auto* header = new speechBubble::Header(texts.merryChristmas, headerTop, headerBottom, m_bubble);
    header->setTitleFont(roundedFont(headerSize, QFont::ExtraBold));
    stack->addWidget(header);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(bodyMargin, bodyMargin, bodyMargin, bodyMargin);
    body->setSpacing(bodySpacing);
    stack->addLayout(body);
    m_question = wrappingLabel(questionSize, QFont::Bold, artkit::ink(), m_bubble);
    body->addWidget(m_question);
    m_buttons = new QWidget(m_bubble);
    auto* row = new QHBoxLayout(m_buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(answerSpacing);
    m_yes = new BerryButton(texts.yes, m_buttons);
    m_no = new HumbugButton(texts.no, m_buttons);
    row->addWidget(m_yes);
    row->addWidget(m_no);
    row->addStretch();
    // The two answers stand side by side, their padding giving way a little where the row is
    // tight; where even so they are too long for it (Russian, Italian...), one above the other.
    const int rowWidth = int(bubbleWidth) - 2 * bodyMargin;
    // Each size hint includes the padding on both sides of its label, so four paddings come off to
    // leave the bare label widths.
    const int labels = m_yes->sizeHint().width() + m_no->sizeHint().width() - 4 * NewsButton::padding;
    // The row is 240 - 28 = 212 wide, 204 without the gap. Labels of 180 together leave 24 / 4 = 6
    // a side, which still fits; labels of 181 leave 23 / 4 = 5 after rounding down, and the
    // answers are stacked. Labels wider than the row give zero or less and stack too.
    const int padding = std::min(NewsButton::padding, (rowWidth - answerSpacing - labels) / 4);
    if (padding >= tightestPadding) {
        m_yes->setPadding(padding);
        m_no->setPadding(padding);
    } else {
        row->setDirection(QBoxLayout::TopToBottom);
        // Without an alignment each stacked button could be stretched over the full width of the
        // column.
        row->setAlignment(m_yes, Qt::AlignLeft);
        row->setAlignment(m_no, Qt::AlignLeft);
    }
    body->addWidget(m_buttons);
    connect(m_yes, &QAbstractButton::clicked, &m_model, &ChristmasNewsModel::yes);
    connect(m_no, &QAbstractButton::clicked, &m_model, &ChristmasNewsModel::no);

    m_bubble->hide();
    m_pager->hide();
    connect(&m_model, &ChristmasNewsModel::changed, this, &ChristmasNewsView::follow);
    // The question has no text until this first call, and the panel measures neededHeight() in its
    // own constructor, before the model has emitted anything.
    follow();
}

ChristmasNewsView::~ChristmasNewsView() = default;

QAbstractButton& ChristmasNewsView::yesButton() const
{
    // The conversion to the base class needs the button's full type, which the header only
    // declares.
    return *m_yes;
}

QAbstractButton& ChristmasNewsView::noButton() const
{
    return *m_no;
}

QWidget* ChristmasNewsView::shownCard() const
{
    return m_model.showing() ? static_cast<QWidget*>(m_pager) : m_bubble;
}

// A bubble 180 high needs 180 + 26 + 8 = 214, more than the panel's usual 210, so
// ChristmasNews::fit() makes the panel taller.
int ChristmasNewsView::neededHeight() const
{
    constexpr int headroom = 8; // above the bubble or card, for its pop
    const bool cards = m_model.showing();
    return heightFor(cards ? static_cast<QWidget&>(*m_pager) : *m_bubble, int(cards ? cardWidth : bubbleWidth))
        + int(bottomSpace) + headroom;
}

// Safe to repeat at any step, as it derives everything from the model's present state and keeps
// none of its own. Texts, buttons and pager are settled before the content is placed, since its
// height depends on them.
void ChristmasNewsView::follow()
{
    const Strings::News& texts = strings(currentLanguage()).news;
    m_question->setText(m_model.refused() ? texts.refused : texts.ask);
    m_buttons->setVisible(!m_model.refused());
    m_pager->follow();

    const bool cards = m_model.showing();
    // The pager takes the bubble's place at once; it pops out anew.
    setContent(shownCard(),
        {.width = int(cards ? cardWidth : bubbleWidth),
            .radius = cards ? NewsCardsView::radius : bubbleRadius,
            .shadow = cards ? cardShadow : bubbleShadow,
            .tail = &BubbleTail::beside});
    relayout();
    // Comes last, so that the right content is in place before it pops out. When the scene ends,
    // talking() turns false while showing() keeps its value, so what shrinks away is what was on
    // screen.
    setShown(m_model.talking());
}

} // namespace nivola::news
