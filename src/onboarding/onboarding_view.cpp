/*
 * Builds a whole new page, with its bar, at each change of step or language, and swaps it for the
 * old one. build() takes a picture of the old page and notes its keyboard focus before letting it
 * go, then makes the new one, gives the focus back and starts the transition. Two PageTransition
 * objects carry the progress, which the dots, the outgoing picture and the effects read by
 * reference whenever they paint. Once the new page stands, the next one's pictures are drawn on a
 * pool thread. Show, minimise and close events tell the flow when to enter a page, leave it or
 * end.
 */
#include "onboarding/onboarding_view.h"

#include "onboarding/language_card.h"

#include "core/app_settings.h"
#include "core/language_choice.h"
#include "kit/capsule_button.h"
#include "kit/snow_day_page.h"
#include "kit/window_chrome.h"
#include "onboarding/feature_scene.h"
#include "onboarding/layer.h"
#include "onboarding/onboarding_pages.h"
#include "onboarding/onboarding_pictures.h"
#include "onboarding/page_company.h"
#include "texts/language.h"
#include "texts/strings.h"
#include "trees/tree_art.h"
#include "visitors/santa/santa_figure.h"
#include "visitors/train/train_figure.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGraphicsEffect>
#include <QPainter>
#include <QShortcut>
#include <QWindowStateChangeEvent>
#include <algorithm>

namespace nivola::onboarding {

namespace {

constexpr double dotHeight = 6;
constexpr double currentDotWidth = 18;
constexpr double dotGap = 7;
constexpr double otherDotOpacity = 0.22;

} // namespace

// The page dots: one per page before the last, the current one long. After a change of page the
// long dot slides on from the one before: as one narrows and fades the other widens and brightens.
class OnboardingView::Dots final : public QWidget {
public:
    Dots(int count, int current, int from, const PageTransition& move, QWidget* parent)
        : QWidget(parent)
        , m_count(count)
        , m_current(current)
        , m_from(from)
        , m_move(move)
    {
        // Room for one long dot and the rest short, with a gap between each two: five dots take 18
        // + 4 * 13 = 70 points.
        setFixedSize(int(currentDotWidth + (count - 1) * (dotHeight + dotGap)), int(dotHeight));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // With no step to slide from, the current dot is long at once. The clamp keeps a spring
        // that overshoots from pushing opacity or width out of range.
        const double moved = m_from == m_current ? 1.0 : std::clamp(m_move.progress(), 0.0, 1.0);
        double left = 0;
        for (int i = 0; i < m_count; ++i) {
            // The two shares add up to 1, so the row keeps its length during the slide. At 0.25
            // the new dot is 6 + 12 * 0.25 = 9 wide and the old one 15, together 24 as at rest. An
            // m_from outside the row matches no dot.
            const double current = i == m_current ? moved : i == m_from ? 1 - moved : 0;
            const double width = dotHeight + (currentDotWidth - dotHeight) * current;
            painter.setBrush(QColor::fromRgbF(1, 1, 1, float(otherDotOpacity + (1 - otherDotOpacity) * current)));
            painter.drawRoundedRect(QRectF(left, 0, width, dotHeight), dotHeight / 2, dotHeight / 2);
            left += width + dotGap;
        }
    }

private:
    int m_count;
    int m_current;
    int m_from;
    const PageTransition& m_move;
};

// What the last page showed, fading out under the new one.
class OnboardingView::Outgoing final : public QWidget {
public:
    Outgoing(QPixmap picture, const PageTransition& move, QWidget* parent)
        : QWidget(parent)
        , m_picture(std::move(picture))
        , m_move(move)
    {
        // It covers the whole page while it fades, so clicks have to pass through to what lies
        // beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setOpacity(1 - std::clamp(m_move.progress(), 0.0, 1.0));
        painter.drawPixmap(0, 0, m_picture);
    }

private:
    QPixmap m_picture;
    const PageTransition& m_move;
};

namespace {

// A new page's part fading in while it comes up `rise` points into its place.
class Coming final : public QGraphicsEffect {
public:
    Coming(const PageTransition& move, double rise)
        : m_move(move)
        , m_rise(rise)
    {
    }

    // The part is drawn up to m_rise below its place, so the area grows at the bottom; otherwise
    // the lowest strip would be cut off or left behind.
    QRectF boundingRectFor(const QRectF& rect) const override { return rect.adjusted(0, 0, 0, m_rise); }

protected:
    void draw(QPainter* painter) override
    {
        QPoint offset;
        // The pixmap is taken without padding, and `offset` tells where its top left corner
        // belongs.
        const QPixmap drawn = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        painter->save();
        painter->setOpacity(painter->opacity() * std::clamp(m_move.progress(), 0.0, 1.0));
        // With a rise of 10 and progress 0.3, the part stands 7 points low at opacity 0.3. Only
        // the opacity is clamped; the position follows the spring as it is.
        painter->drawPixmap(QPointF(offset) + QPointF(0, m_rise * (1 - m_move.progress())), drawn);
        painter->restore();
    }

private:
    const PageTransition& m_move;
    double m_rise;
};

} // namespace

// The page's content in front of the snowy night: the body above the bottom bar. A picture
// page's card reaches past the padding at the sides and the top.
class OnboardingView::Content final : public QWidget {
public:
    Content(QWidget* company, QWidget* body, QWidget* bar, bool picture)
        : m_company(company)
        , m_body(body)
        , m_bar(bar)
        , m_picture(picture)
    {
        // Content takes ownership of all three. The order also sets the stacking: the company at
        // the back, the body over it, the bar in front.
        company->setParent(this);
        body->setParent(this);
        bar->setParent(this);
    }

    // Where the body stands in content of `area` over a bar `barHeight` high.
    static QRect bodyArea(const QRect& area, int barHeight, bool picture)
    {
        const QRect padded = area.marginsRemoved(padding);
        // The default view of 1032 by 620 leaves 952 by 556 inside the padding, so a bar 40 high
        // leaves a body of 952 by 516 at (40, 38). The reach makes that 1004 by 516 at (14, 24):
        // its bottom margin is negative, so the card moves up without growing taller.
        const QRect body(padded.left(), padded.top(), padded.width(), padded.height() - barHeight);
        return picture ? body.marginsAdded(pictureReach) : body;
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        m_company->setGeometry(rect());
        const QRect padded = rect().marginsRemoved(padding);
        const int barHeight = m_bar->sizeHint().height();
        // QRect::bottom() is the last row inside the rectangle, hence the + 1 that sets the bar
        // flush with the padding and directly below a plain body.
        m_bar->setGeometry(padded.left(), padded.bottom() + 1 - barHeight, padded.width(), barHeight);
        const QRect body = bodyArea(rect(), barHeight, m_picture);
        // cornerRoom is added only to the widget, not in bodyArea(), because build() passes the
        // size from there to drawAhead() as the size of the card.
        m_body->setGeometry(m_picture ? body.marginsAdded(cornerRoom) : body);
    }

private:
    QWidget* m_company;
    QWidget* m_body;
    QWidget* m_bar;
    bool m_picture;
};

OnboardingView::OnboardingView(Services services, QWidget* parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_flow(m_services.settings, m_services.events)
    , m_pageMove(m_services.clock, pageResponse, pageDamping, [this] { transitionMoved(); })
    , m_dotsMove(m_services.clock, dotsResponse, dotsDamping, [this] {
        // A page may have no dots, and m_dots is then null.
        if (m_dots)
            m_dots->update();
    })
{
    // One thread, so the pictures ahead are drawn one after another.
    m_drawing.setMaxThreadCount(1);
    setFixedSize(size);
    new WindowChrome(*this, true); // the walk-through's window stands centred
    connect(&m_flow, &OnboardingFlow::stepChanged, this, &OnboardingView::build);
    connect(&m_services.settings, &AppSettings::languageChanged, this, &OnboardingView::build);
    // The main Return key and the keypad's Enter are different keys to Qt. The shortcuts belong to
    // the view and outlive each page, so they look m_primary up when pressed.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, this, [this] {
            if (m_primary)
                m_primary->click();
        });
    }
    // Minimising any window of the program pauses the walk-through.
    qApp->installEventFilter(this);
    build();
}

// Members are destroyed in reverse order of declaration, so m_drawing waits for its tasks before
// m_decorations, which those tasks refer to, is gone.
OnboardingView::~OnboardingView() = default;

void OnboardingView::build()
{
    const bool still = m_services.reduceMotion && m_services.reduceMotion();
    // A page shown before fades out under the new one, unless the desktop asks for less motion.
    const bool animate = m_page && isVisible() && !still;
    // A change still playing is ended first, so the old page is not pictured halfway in and both
    // moves can start afresh.
    m_pageMove.finish();
    m_dotsMove.finish();
    QPixmap leaving;
    const int dotsFrom = m_shownStep;
    if (animate)
        leaving = leavingPicture();
    // This has to come while m_back and m_primary still point at the old page's buttons, since the
    // focus is compared with them.
    const FocusedPart focused = releaseFocus();
    if (m_page) {
        // The old page may be inside its button's click.
        m_page->hide();
        m_page->deleteLater();
    }
    const OnboardingPage page = m_flow.page();
    const Strings::Onboarding& texts = strings(currentLanguage()).onboarding;

    const auto decoration = [this](Decoration kind) { return m_decorations.picture(kind); };
    const TrainLook train = trainLook(m_services.settings.defaults());
    FeatureScene::Pictures featurePictures;
    if (page.kind == OnboardingPage::Kind::feature)
        featurePictures = FeatureScene::pictures(train, m_decorations);
    // Body, company and bar are made without a parent; Content adopts them below.
    m_body = makePageBody(page,
        {m_services.settings, m_services.thumbnails, m_services.papers, decoration, std::move(featurePictures), still},
        nullptr);
    m_company = new PageCompany(m_flow.step(), OnboardingFlow::welcomeStep, OnboardingFlow::doneIndex(), still,
        {santa_figure::teamPicture(), TreeArt::tileIcon(), decoration});
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    auto* left = new QWidget(bar);
    // Both side slots have the same fixed width and a stretch on their inner side, so the dots
    // stay centred whether or not Back is shown.
    left->setFixedWidth(slotWidth);
    auto* leftRow = new QHBoxLayout(left);
    leftRow->setContentsMargins(0, 0, 0, 0);
    m_back = nullptr;
    if (m_flow.showsBack()) {
        m_back = new QuietButton(texts.back, false, left);
        connect(m_back, &CapsuleButton::clicked, &m_flow, &OnboardingFlow::back);
        leftRow->addWidget(m_back);
    }
    leftRow->addStretch();
    row->addWidget(left);
    row->addStretch();
    m_dots = nullptr;
    // Without animation the dots start from the current step, so the long dot stands in place at
    // once. That also covers the first page, where m_shownStep is still -1.
    if (m_flow.showsDots()) {
        m_dots
            = new Dots(OnboardingFlow::doneIndex(), m_flow.step(), animate ? dotsFrom : m_flow.step(), m_dotsMove, bar);
        row->addWidget(m_dots, 0, Qt::AlignVCenter);
    }
    row->addStretch();
    auto* right = new QWidget(bar);
    right->setFixedWidth(slotWidth);
    auto* rightRow = new QHBoxLayout(right);
    rightRow->setContentsMargins(0, 0, 0, 0);
    rightRow->addStretch();
    const QString primaryText = m_flow.primary() == OnboardingFlow::Primary::showMe ? texts.showMe
        : m_flow.primary() == OnboardingFlow::Primary::okGotIt                      ? texts.okGotIt
                                                                                    : texts.next;
    m_primary = new WhiteButton(primaryText, false, right);
    connect(m_primary, &CapsuleButton::clicked, &m_flow, &OnboardingFlow::pressPrimary);
    rightRow->addWidget(m_primary);
    row->addWidget(right);

    const bool snowman = m_flow.step() == OnboardingFlow::welcomeStep || m_flow.step() == OnboardingFlow::doneIndex();
    std::optional<QImage> picture;
    if (snowman)
        picture = pageSnowman(devicePixelRatioF());
    auto* content = new Content(m_company, m_body, bar, isPicturePage(page));
    m_page = new SnowDayPage(m_services.compositor, m_services.clock, content, picture, snowmanLeading, this);
    m_page->setGeometry(rect());
    // A child made after its parent was shown stays hidden until it is shown itself.
    m_page->show();
    m_shownStep = m_flow.step();
    refocus(focused);
    if (animate)
        startTransition(std::move(leaving), dotsFrom);
    // While this page shows, what the next one borrows.
    const std::vector<OnboardingPage> pages = OnboardingFlow::pages();
    // The last page has no next one. The card's size is measured with this page's bar, and
    // drawAhead() uses it only if the next page is a picture page.
    if (const auto next = std::size_t(m_flow.step()) + 1; next < pages.size())
        drawAhead(m_drawing, m_decorations, pages[next], devicePixelRatioF(), train,
            Content::bodyArea(rect(), bar->sizeHint().height(), true).size());
}

OnboardingView::FocusedPart OnboardingView::releaseFocus()
{
    QWidget* focused = QApplication::focusWidget();
    // Focus outside the page, or none at all, gives an empty part, and refocus() then leaves the
    // focus alone.
    if (!m_page || !focused || !m_page->isAncestorOf(focused))
        return {};
    FocusedPart part;
    if (const auto* card = qobject_cast<const LanguageCard*>(focused))
        part.card = card->language();
    part.back = focused == m_back;
    part.primary = focused == m_primary;
    // Gone before the page hides, so the focus does not wander through the page that goes.
    focused->clearFocus();
    return part;
}

void OnboardingView::refocus(const FocusedPart& part)
{
    QWidget* next = nullptr;
    // After a change of language the card for the same language is found on the rebuilt page. If
    // the new page has no such card, or no Back button, the primary button takes the focus
    // instead.
    if (part.card) {
        const QList<LanguageCard*> cards = m_body->findChildren<LanguageCard*>();
        const auto card = std::ranges::find(cards, *part.card, &LanguageCard::language);
        next = card == cards.end() ? nullptr : *card;
    } else if (part.back) {
        next = m_back;
    }
    if (part.primary || ((part.card || part.back) && !next))
        next = m_primary;
    if (next)
        next->setFocus(Qt::OtherFocusReason);
}

void OnboardingView::waitForPicturesAhead()
{
    m_drawing.waitForDone();
}

QPixmap OnboardingView::leavingPicture() const
{
    const double scale = devicePixelRatioF();
    // The static `size` of this class hides QWidget's method, hence the qualified call. The pixmap
    // is measured in device pixels, so at scale 2 it is 2064 by 1240, while painting still goes in
    // points.
    QPixmap picture(QWidget::size() * scale);
    picture.setDevicePixelRatio(scale);
    // A new pixmap's contents are undefined, and the new page must show through wherever the old
    // one drew nothing.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // The page fills the view, and its content the page.
    for (QWidget* part : {m_company, m_body})
        part->render(&painter, part->pos(), {}, QWidget::DrawChildren);
    return picture;
}

void OnboardingView::startTransition(QPixmap leaving, int dotsFrom)
{
    m_outgoing = new Outgoing(std::move(leaving), m_pageMove, m_body->parentWidget());
    m_outgoing->setGeometry(rect());
    // A new child lands on top of its siblings, so the picture is moved down to lie between the
    // new company and the new body.
    m_outgoing->stackUnder(m_body);
    m_outgoing->show();
    // The widget owns its effect. The company only fades in, with a rise of 0, while the body also
    // comes up.
    m_company->setGraphicsEffect(new Coming(m_pageMove, 0));
    m_body->setGraphicsEffect(new Coming(m_pageMove, bodyRise));
    m_pageMove.start();
    // A change of language rebuilds the same step, so the page fades but the dots stay still.
    if (dotsFrom != m_flow.step())
        m_dotsMove.start();
}

void OnboardingView::transitionMoved()
{
    // While the move runs, each step only repaints the three parts that read its progress. Once it
    // has ended, the effects and the outgoing picture are removed, so the page paints directly
    // again.
    if (m_pageMove.running()) {
        m_company->update();
        m_body->update();
        if (m_outgoing)
            m_outgoing->update();
        return;
    }
    m_company->setGraphicsEffect(nullptr);
    m_body->setGraphicsEffect(nullptr);
    delete m_outgoing;
}

void OnboardingView::resizeEvent(QResizeEvent*)
{
    if (m_page)
        m_page->setGeometry(rect());
}

void OnboardingView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The view may have come to stand in another window since it was last shown, so the filter
    // moves along to the one whose closing counts.
    if (window() != m_window) {
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = window();
        m_window->installEventFilter(this);
    }
    // Only the first showing enters the page here; coming back from minimised is handled in
    // eventFilter().
    if (!m_entered) {
        m_entered = true;
        m_flow.enterPage();
    }
}

bool OnboardingView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->isWindow()) {
        // The widget already has its new state and the event carries the old one, so only a real
        // step into or out of minimised counts; maximising does neither. Before the first showing
        // no page is entered.
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        const bool minimised = static_cast<QWidget*>(watched)->isMinimized();
        if (minimised && !(change->oldState() & Qt::WindowMinimized))
            m_flow.leave();
        else if (!minimised && (change->oldState() & Qt::WindowMinimized) && m_entered)
            m_flow.enterPage();
    }
    // The user closing the window ends the walk-through; a quit closes every window too, but not
    // spontaneously, and must leave the settings as they are.
    if (watched == m_window && event->type() == QEvent::Close && event->spontaneous())
        m_flow.goAway();
    // The filter only listens, so each event goes on to its receiver.
    return false;
}

} // namespace nivola::onboarding
