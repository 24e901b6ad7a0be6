/*
 * Pages through the release's news cards: the model holds the cards and the current index, and the
 * view mirrors them. follow() reads the model, fills the labels and the stage and, when the index
 * has moved, first renders the old page into a pixmap and puts a push effect on the page. The
 * transition then reports through pushMoved(), which repaints until the push ends and the effect
 * is dropped. The buttons call the model alone; the view itself calls follow() just once, in its
 * constructor, so whoever changes the model must call it again for the card to change.
 */
#include "news/news_cards_view.h"

#include "core/language_choice.h"
#include "kit/falling_snow.h"
#include "kit/kit_colours.h"
#include "kit/snow_bank.h"
#include "news/berry_button.h"
#include "news/layer.h"
#include "news/news_art_cache.h"
#include "news/news_art_kit.h"
#include "news/rounded_font.h"
#include "texts/strings.h"

#include <QGraphicsEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

namespace nivola::news {

namespace {

const QColor skyTop = QColor::fromRgbF(0.86F, 0.93F, 1.0F);
const QColor skyBottom = QColor::fromRgbF(0.55F, 0.74F, 0.98F);
const QColor bankEdge = QColor::fromRgbF(0.8F, 0.86F, 0.95F, 0.7F);
// Points of the rounded face, a pixel each as everywhere in the windows.
constexpr int titleSize = 18;
constexpr int lineSize = 13;
constexpr int snowflakes = 14;
constexpr double bankHeight = 28;
constexpr int closeSide = 20;
constexpr int closeInset = 8;
// Also the width of a small dot, which makes it a circle; the gap of 6 between dots is written out
// in both sizeHint() and paintEvent() of Dots and has to stay equal in the two.
constexpr int dotHeight = 5;
constexpr int wideDot = 12;

// The picture of the card's art id over the stage's snow: painted once per id, language and
// scale while the panel is open, then put back as it is.
class StageArt final : public QWidget {
public:
    StageArt(NewsArtSources pictures, QWidget* parent)
        : QWidget(parent)
        , m_pictures(std::move(pictures))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // Hides QWidget::show(). It stores the id and asks for a repaint; the picture itself is
    // fetched when it is painted.
    void show(const QString& id)
    {
        m_id = id;
        update();
    }
    // Asks with the language and scale of this moment, so a change of either is met by the next
    // paint without a new call of show().
    const QImage& picture() { return m_pictures.picture(m_id, currentLanguage(), devicePixelRatioF()); }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        const QImage& shown = picture();
        if (shown.isNull())
            return;
        QPainter painter(this);
        // The image is measured in pixels, the widget in points: 560 × 392 pixels at a ratio of 2
        // are 280 × 196 points. The picture is centred across and stands on the stage's bottom
        // edge.
        const QSizeF size = QSizeF(shown.size()) / shown.devicePixelRatio();
        painter.drawImage(QPointF((width() - size.width()) / 2, height() - size.height()), shown);
    }

private:
    NewsArtCache m_pictures;
    QString m_id;
};

// The card's sky, falling snow and bank; the picture of the card's art id comes over them.
class Stage final : public QWidget {
public:
    // The snow is created before the art, and Qt stacks a later child above an earlier one, so the
    // picture covers the flakes. Both lie over the sky and bank that the stage paints itself.
    Stage(Clock& clock, NewsArtSources pictures, QWidget* parent)
        : QWidget(parent)
        , m_snow(new FallingSnow(snowflakes, clock, this))
        , m_art(new StageArt(std::move(pictures), this))
    {
        setFixedHeight(NewsCardsView::stageHeight);
        m_snow->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    StageArt& art() const { return *m_art; }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient sky(0, 0, 0, height());
        sky.setColorAt(0, skyTop);
        sky.setColorAt(1, skyBottom);
        painter.fillRect(rect(), sky);
        const QPainterPath bank = SnowBank::path(QRectF(0, height() - bankHeight, width(), bankHeight));
        painter.fillPath(bank, Qt::white);
        QPen edge(bankEdge, 1.5);
        edge.setMiterLimit(10);
        painter.strokePath(bank, edge);
    }
    // The two children are in no layout, so they get the whole stage here at each change of size.
    void resizeEvent(QResizeEvent* /*event*/) override
    {
        m_snow->setGeometry(rect());
        m_art->setGeometry(rect());
    }

private:
    FallingSnow* m_snow;
    StageArt* m_art;
};

// The dots under the card: the current one wide and berry, the others small and faint.
class Dots final : public QWidget {
public:
    Dots(ChristmasNewsModel& model, QWidget* parent)
        : QWidget(parent)
        , m_model(model)
    {
        setFixedHeight(dotHeight);
    }
    QSize sizeHint() const override
    {
        const int count = int(m_model.cards().size());
        // The sum is the same whichever dot is the wide one: three cards take 12 + 2 × (5 + 6) =
        // 34. Only a change in the number of cards alters it.
        return {wideDot + (count - 1) * (dotHeight + 6), dotHeight};
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const int count = int(m_model.cards().size());
        double x = 0;
        for (int index = 0; index < count; ++index) {
            const bool current = index == m_model.card();
            const double width = current ? wideDot : dotHeight;
            painter.setBrush(current ? BerryButton::fill : withOpacity(artkit::ink(), 0.16));
            painter.drawRoundedRect(QRectF(x, 0, width, dotHeight), dotHeight / 2.0, dotHeight / 2.0);
            x += width + 6;
        }
    }

private:
    ChristmasNewsModel& m_model;
};

// The close mark: a small cross in a pale circle, all of it clickable.
class CloseMark final : public QAbstractButton {
public:
    explicit CloseMark(QWidget* parent)
        : QAbstractButton(parent)
    {
        setFixedSize(closeSide, closeSide);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(Qt::white, 0.75));
        painter.drawEllipse(rect());
        painter.setPen(QPen(withOpacity(artkit::ink(), 0.7), 1.6, Qt::SolidLine, Qt::RoundCap));
        // Taken as a QRectF, the middle of the 20-point square is (10, 10); the integer
        // rectangle's own centre would round to (9, 9) and put the cross off the circle's middle.
        const QPointF c = QRectF(rect()).center();
        constexpr double arm = 3.2;
        painter.drawLine(c + QPointF(-arm, -arm), c + QPointF(arm, arm));
        painter.drawLine(c + QPointF(-arm, arm), c + QPointF(arm, -arm));
    }
    bool hitButton(const QPoint& position) const override
    {
        // Measures from the middle of the pixel, hence the added half. Pixel (0, 10) is about 9.5
        // from the centre and hits; the corner pixel (0, 0) is about 13.4 away and misses.
        return QLineF(QRectF(rect()).center(), QPointF(position) + QPointF(0.5, 0.5)).length() <= closeSide / 2.0;
    }
};

// The next card coming in from the right and fading in as the one before leaves to the left and
// fades out.
class Push final : public QGraphicsEffect {
public:
    // Owns the picture of the leaving page but only refers to the transition, so each draw reads
    // the progress of that moment.
    Push(QPixmap leaving, const PageTransition& move)
        : m_leaving(std::move(leaving))
        , m_move(move)
    {
    }

protected:
    void draw(QPainter* painter) override
    {
        QPoint offset;
        const QPixmap coming = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        const double moved = m_move.progress();
        const QRectF area(offset, coming.deviceIndependentSize());
        // At width 280 and progress 0.25 the new page stands 210 to the right at a quarter of its
        // opacity, and the old one 70 to the left at three quarters. They stay edge to edge
        // throughout.
        const double shift = area.width() * (1 - moved);
        painter->save();
        painter->setClipRect(area, Qt::IntersectClip);
        const double opacity = painter->opacity();
        // The clamp keeps the opacity valid should the spring's progress pass either end;
        // multiplying keeps whatever opacity the painter came with.
        painter->setOpacity(opacity * std::clamp(1 - moved, 0.0, 1.0));
        painter->drawPixmap(area.topLeft() + QPointF(shift - area.width(), 0), m_leaving);
        painter->setOpacity(opacity * std::clamp(moved, 0.0, 1.0));
        painter->drawPixmap(area.topLeft() + QPointF(shift, 0), coming);
        painter->restore();
    }

private:
    QPixmap m_leaving;
    const PageTransition& m_move;
};

} // namespace

// The stage and texts sit in a page of their own so that a push moves them alone, while the dots,
// Next and the close mark stay still.
NewsCardsView::NewsCardsView(ChristmasNewsModel& model, Clock& clock, NewsArtSources pictures,
    std::function<bool()> reduceMotion, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_reduceMotion(std::move(reduceMotion))
    , m_page(new QWidget(this))
    , m_stage(new Stage(clock, std::move(pictures), m_page))
    , m_title(wrappingLabel(titleSize, QFont::Bold, artkit::ink(), m_page))
    , m_line(wrappingLabel(lineSize, QFont::Medium, withOpacity(artkit::ink(), 0.65), m_page))
    , m_dots(new Dots(model, this))
    , m_next(new BerryButton({}, this))
    , m_close(new CloseMark(this))
    , m_push(clock, pushResponse, pushDamping, [this] { pushMoved(); })
{
    auto* page = new QVBoxLayout(m_page);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(m_stage);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(16, 12, 16, 0);
    texts->setSpacing(3);
    texts->addWidget(m_title);
    texts->addWidget(m_line);
    page->addLayout(texts);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_page);
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(16, 10, 16, 14);
    footer->setSpacing(6);
    footer->addWidget(m_dots, 0, Qt::AlignVCenter);
    footer->addStretch();
    footer->addWidget(m_next);
    column->addLayout(footer);
    connect(m_next, &QAbstractButton::clicked, &m_model, &ChristmasNewsModel::next);
    connect(m_close, &QAbstractButton::clicked, &m_model, &ChristmasNewsModel::close);
    follow();
}

QAbstractButton& NewsCardsView::nextButton() const
{
    return *m_next;
}

void NewsCardsView::follow()
{
    const Language language = currentLanguage();
    const Strings::News& texts = strings(language).news;
    const std::vector<NewsCard> cards = m_model.cards();
    // Without cards all that is shown stays as it was, and the clamp below, which needs at least
    // one card, is not reached.
    if (cards.empty())
        return;
    const int index = std::clamp(m_model.card(), 0, int(cards.size()) - 1);
    const NewsCard& card = cards.at(std::size_t(index));
    // The card that goes is kept as it looks now, to leave while the new one comes.
    m_push.finish();
    const bool still = m_reduceMotion && m_reduceMotion();
    // No push for the first card (the shown index is still -1), for a repeated call on the same
    // card, while hidden, or under reduced motion. Such calls still refresh the texts and picture
    // below.
    if (index != m_shownCard && m_shownCard >= 0 && m_model.talking() && isVisible() && !still) {
        // Without the window's background, which the card's white would not show.
        QPixmap leaving(m_page->size() * devicePixelRatioF());
        leaving.setDevicePixelRatio(devicePixelRatioF());
        leaving.fill(Qt::transparent);
        // Has to run before the labels and the stage get the new card, or the leaving picture
        // would already show it.
        m_page->render(&leaving, {}, {}, QWidget::DrawChildren);
        // The page takes ownership of the effect and deletes it when another, or none, is set.
        m_page->setGraphicsEffect(new Push(std::move(leaving), m_push));
        m_push.start();
    }
    m_shownCard = index;
    m_title->setText(card.title);
    m_line->setText(card.line);
    m_art = newsArt(card.art, language);
    // The member is a plain QWidget because Stage is local to this source file; the cast holds
    // because the constructor makes nothing else for it.
    static_cast<Stage*>(m_stage)->art().show(card.art);
    // The texts' new height reaches the card's column only through the page.
    m_page->updateGeometry();
    m_next->setText(m_model.onLastCard() ? texts.merryChristmasDone : texts.next);
    m_next->updateGeometry();
    m_dots->updateGeometry();
    m_dots->update();
    // The close mark is in no layout: in a view 280 wide it goes to x = 280 - 8 - 20 = 252. It is
    // raised to stay above the page it overlaps.
    m_close->move(width() - closeInset - closeSide, closeInset);
    m_close->raise();
}

void NewsCardsView::pushMoved()
{
    if (m_push.running())
        m_page->update();
    else
        m_page->setGraphicsEffect(nullptr);
}

QImage NewsCardsView::stagePicture() const
{
    return static_cast<Stage*>(m_stage)->art().picture();
}

void NewsCardsView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // Repeated at each paint so that the mark keeps to the right edge after the width has changed.
    m_close->move(width() - closeInset - closeSide, closeInset);
    // The card's edge: a faint white line along the inside of its rounded rectangle.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(withOpacity(Qt::white, 0.8), 1.5));
    // The inset is half the pen's width of 1.5, so the whole stroke falls inside the widget
    // instead of being cut in half at its edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), radius, radius);
}

} // namespace nivola::news
