/*
 * Shows a walk-through one page at a time: m_flow holds the step, and each stepChanged or
 * languageChanged signal makes build() discard the shown page and put up a new one. A page is a
 * SnowDayPage around a Content, which lays the company behind the body and a bottom bar holding
 * the back button, the dots and the primary button. Clicks on those buttons go to m_flow. The
 * first showing enters the flow, and an event filter on the application and on the view's window
 * tells it of minimising, restoring and closing.
 */
#include "news/onboarding_view.h"

#include "core/app_settings.h"
#include "core/language_choice.h"
#include "kit/capsule_button.h"
#include "kit/snow_day_page.h"
#include "kit/snowman_figure.h"
#include "kit/window_chrome.h"
#include "news/layer.h"
#include "news/onboarding_pages.h"
#include "news/onboarding_pictures.h"
#include "texts/language.h"
#include "texts/strings.h"
#include "trees/tree_art.h"
#include "visitors/santa_figure.h"
#include "visitors/train_figure.h"
#include "visitors/train_panel.h"
#include "visitors/yeti_panel.h"

#include <QApplication>
#include <QBoxLayout>
#include <QPainter>
#include <QShortcut>
#include <QWindowStateChangeEvent>

namespace nivola::news {

namespace {

// Also the width of the short dots, which makes them circles.
constexpr double dotHeight = 6;
constexpr double currentDotWidth = 18;
constexpr double dotGap = 7;
constexpr double otherDotOpacity = 0.22;

} // namespace

// The page dots: one per page before the last, the current one long.
class OnboardingView::Dots final : public QWidget {
public:
    Dots(int count, int current, QWidget* parent)
        : QWidget(parent)
        , m_count(count)
        , m_current(current)
    {
        // One long dot plus a short dot and a gap for each other page: with 5 pages, 18 + 4 * 13 =
        // 70. paintEvent steps by the same widths, so the row ends exactly at the edge whichever
        // dot is long.
        setFixedSize(int(currentDotWidth + (count - 1) * (dotHeight + dotGap)), int(dotHeight));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        double left = 0;
        for (int i = 0; i < m_count; ++i) {
            const double width = i == m_current ? currentDotWidth : dotHeight;
            painter.setBrush(i == m_current ? QColor(Qt::white) : QColor::fromRgbF(1, 1, 1, float(otherDotOpacity)));
            painter.drawRoundedRect(QRectF(left, 0, width, dotHeight), dotHeight / 2, dotHeight / 2);
            left += width + dotGap;
        }
    }

private:
    int m_count;
    int m_current;
};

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
        // The order sets the stacking: a later child lies on top, so the company stays behind the
        // body and the bar. Content owns all three from here.
        company->setParent(this);
        body->setParent(this);
        bar->setParent(this);
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        m_company->setGeometry(rect());
        const QRect padded = rect().marginsRemoved(padding);
        const int barHeight = m_bar->sizeHint().height();
        // QRect::bottom() is the last row inside, hence the + 1. With top 20, height 100 and a bar
        // of 30, bottom() is 119, the bar starts at 90 and the body fills 20 to 89.
        m_bar->setGeometry(padded.left(), padded.bottom() + 1 - barHeight, padded.width(), barHeight);
        QRect body(padded.left(), padded.top(), padded.width(), padded.height() - barHeight);
        if (m_picture)
            body = body.marginsAdded(pictureReach);
        m_body->setGeometry(body);
    }

private:
    QWidget* m_company;
    QWidget* m_body;
    QWidget* m_bar;
    bool m_picture;
};

// m_flow is built from m_services, since the parameter has been moved from; m_services must
// therefore stay declared before m_flow in the class.
OnboardingView::OnboardingView(Services services, QWidget* parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_flow(m_services.settings, m_services.events)
{
    setFixedSize(size);
    new WindowChrome(*this, true); // the walk-through's window stands centred
    connect(&m_flow, &OnboardingFlow::stepChanged, this, &OnboardingView::build);
    connect(&m_services.settings, &AppSettings::languageChanged, this, &OnboardingView::build);
    // Qt reports the main key and the keypad key separately, so each gets a shortcut. The
    // shortcuts outlive the pages and look up m_primary when pressed, because build() replaces
    // that button.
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

OnboardingView::~OnboardingView() = default;

void OnboardingView::build()
{
    if (m_page) {
        // The old page may be inside its button's click.
        m_page->hide();
        // Deletion waits for the event loop, so the page has to be hidden first or it would linger
        // beside its successor.
        m_page->deleteLater();
    }
    const OnboardingPage page = m_flow.page();
    const Strings::Onboarding& texts = strings(currentLanguage()).onboarding;

    const auto decoration = [](Decoration kind) { return DecorationPictures::shared().picture(kind); };
    // Without a reduceMotion callback the pages move.
    const bool still = m_services.reduceMotion && m_services.reduceMotion();
    FeatureScene::Pictures featurePictures;
    if (page.kind == OnboardingPage::Kind::feature) {
        // The train is drawn anew on every call: once a process is enough for these pages.
        static const QImage train = TrainPanel::picture(trainLook(m_services.settings.defaults()));
        featurePictures = {santa_figure::teamPicture(), TreeArt::tileIcon(), train, YetiPanel::picture(), decoration};
    }
    m_body = makePageBody(page,
        {m_services.settings, m_services.thumbnails, m_services.papers, decoration, std::move(featurePictures), still},
        nullptr);
    m_company = new PageCompany(m_flow.step(), OnboardingFlow::welcomeStep, OnboardingFlow::doneIndex(), still,
        {santa_figure::teamPicture(), TreeArt::tileIcon(), decoration});
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    auto* left = new QWidget(bar);
    // Both side slots have the same fixed width, so the dots stay centred whether or not there is
    // a back button.
    left->setFixedWidth(slotWidth);
    auto* leftRow = new QHBoxLayout(left);
    leftRow->setContentsMargins(0, 0, 0, 0);
    // The former button goes with the old page; on a page without one the pointer stays null.
    m_back = nullptr;
    if (m_flow.showsBack()) {
        m_back = new QuietButton(texts.back, false, left);
        connect(m_back, &CapsuleButton::clicked, &m_flow, &OnboardingFlow::back);
        leftRow->addWidget(m_back);
    }
    leftRow->addStretch();
    row->addWidget(left);
    row->addStretch();
    if (m_flow.showsDots())
        row->addWidget(new Dots(OnboardingFlow::doneIndex(), m_flow.step(), bar), 0, Qt::AlignVCenter);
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
    // Only the first and last steps get a snowman; elsewhere the picture stays empty.
    if (snowman)
        picture = Snowman(SnowDayPage::snowmanHeight / 1.1, true, QColor(200, 40, 50), QColor(110, 70, 40))
                      .picture(devicePixelRatioF());
    auto* content = new Content(m_company, m_body, bar, isPicturePage(page));
    m_page = new SnowDayPage(m_services.compositor, m_services.clock, content, picture, snowmanLeading, this);
    m_page->setGeometry(rect());
    // A child added to a parent that is already visible stays hidden until shown explicitly.
    m_page->show();
}

void OnboardingView::resizeEvent(QResizeEvent*)
{
    if (m_page)
        m_page->setGeometry(rect());
}

void OnboardingView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The view may have been put into another window since it was last shown, so the filter moves
    // along with it.
    if (window() != m_window) {
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = window();
        m_window->installEventFilter(this);
    }
    // Later showings don't enter the page again; restoring from minimised is handled in
    // eventFilter.
    if (!m_entered) {
        m_entered = true;
        m_flow.enterPage();
    }
}

bool OnboardingView::eventFilter(QObject* watched, QEvent* event)
{
    // The application-wide filter also sees objects that aren't widgets, so the type is checked
    // before the cast.
    if (event->type() == QEvent::WindowStateChange && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->isWindow()) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        const bool minimised = static_cast<QWidget*>(watched)->isMinimized();
        // Comparing with the old state picks out real transitions: going from maximised to normal
        // touches neither branch. m_entered keeps a restored window from entering the flow before
        // the view has first been shown.
        if (minimised && !(change->oldState() & Qt::WindowMinimized))
            m_flow.leave();
        else if (!minimised && (change->oldState() & Qt::WindowMinimized) && m_entered)
            m_flow.enterPage();
    }
    // The user closing the window ends the walk-through; a quit closes every window too, but not
    // spontaneously, and must leave the settings as they are.
    if (watched == m_window && event->type() == QEvent::Close && event->spontaneous())
        m_flow.goAway();
    // The filter only watches; returning true would swallow the event for its receiver.
    return false;
}

} // namespace nivola::news
