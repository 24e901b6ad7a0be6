#include "news/christmas_news.h"

#include "core/language_choice.h"
#include "news/christmas_news_view.h"
#include "news/layer.h"
#include "platform/compositor.h"
#include "platform/defaults.h"
#include "snowman/snowman_walker.h"

#include <QPointer>
#include <algorithm>

namespace nivola::news {

namespace {

QRect cornered(const QRect& screen, QSize size)
{
    return {QPoint(screen.right() + 1 - size.width(), screen.bottom() + 1 - size.height()), size};
}

} // namespace

ChristmasNews::ChristmasNews(Services services, const QRect& screen)
    : WalkerPanel(services.figures, screen, askingSize)
    , m_services(std::move(services))
    , m_screen(screen)
    , m_model(
          m_services.figures.clock, m_services.events,
          m_services.cards ? m_services.cards : [] { return christmasNewsCards(currentLanguage()); })
    , m_view(
          new ChristmasNewsView(m_model, m_services.figures.clock, m_services.pictures, m_services.reduceMotion, this))
{
    m_view->setBlended([&compositor = m_services.figures.compositor] { return compositor.active(); });
    m_view->setGeometry(rect());
    fit(askingSize);
    walker().raise(); // the snowman stands in front of the bubble's tail
    connect(m_view, &ChristmasNewsView::areaChanged, this, [this] {
        if (m_model.showing())
            fit(cardsSize); // each card may need another height
        updateRegions();
    });
    const QPointer<ChristmasNews> self(this);
    m_model.actions = ChristmasNewsModel::Actions{
        .answered =
            [self](bool yes) {
                if (!self)
                    return;
                self->m_services.defaults.setBoolean(self->m_services.seenKey, true);
                if (yes)
                    self->grow();
            },
        .hopped =
            [self] {
                if (self)
                    self->walker().hop();
            },
        .finished =
            [self] {
                if (!self)
                    return;
                self->hide();
                Q_EMIT self->closed();
            },
        .walkTo =
            [self](double fromRight) {
                if (self)
                    self->walker().setGoal(fromRight);
            },
        .pointAtTray =
            [self] {
                if (self && self->m_services.pointAtTray)
                    self->m_services.pointAtTray();
            },
    };
    updateRegions();
}

ChristmasNews::~ChristmasNews() = default;

void ChristmasNews::start()
{
    // Its desktop card shows the screen the user is on now, read while the snowman asks.
    if (m_services.pictures.prepareDesktop)
        m_services.pictures.prepareDesktop();
    // On screen with the snowman still outside; the model sends it in.
    walkIn(SnowmanWalker::gone);
    m_model.start();
}

void ChristmasNews::grow()
{
    setGeometry(cornered(m_screen, cardsSize));
    fit(cardsSize);
}

void ChristmasNews::fit(QSize usual)
{
    // A long language's question or card takes more than the usual height; the corner stays.
    const QSize wanted(usual.width(), std::max(usual.height(), m_view->neededHeight()));
    if (wanted.height() > height())
        setGeometry(cornered(m_screen, wanted));
}

void ChristmasNews::resizeEvent(QResizeEvent* /*event*/)
{
    walker().setGeometry(rect());
    m_view->setGeometry(rect());
    updateRegions();
}

void ChristmasNews::updateRegions()
{
    applyRegions(QRegion(m_view->body()), m_view->solid());
}

} // namespace nivola::news
