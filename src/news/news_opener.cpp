#include "news/news_opener.h"

#include "core/attention_queue.h"
#include "news/layer.h"

#include <QPointer>

namespace nivola::news {

using namespace Qt::StringLiterals;

NewsOpener::NewsOpener(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    connect(&m_services.attention, &AttentionQueue::focusChanged, this, &NewsOpener::followFocus);
}

NewsOpener::~NewsOpener() = default;

void NewsOpener::show()
{
    if (m_current)
        return;
    const QPointer<NewsOpener> self(this);
    if (m_services.attention.waitForTurn(u"news"_s, [self] {
            if (self)
                self->show();
        }))
        return;
    const std::optional<QRect> screen = m_services.mainScreen();
    if (!screen)
        return;
    m_current = std::make_unique<ChristmasNews>(m_services.panel, *screen);
    m_services.attention.holdCorner(m_current.get());
    // It closes from inside its own timer: it goes a moment later.
    connect(m_current.get(), &ChristmasNews::closed, this, [this] {
        m_services.attention.releaseCorner(m_current.get());
        m_closed.add(std::move(m_current));
    });
    m_current->start();
}

void NewsOpener::followFocus()
{
    if (!m_current || !m_services.attention.focusHeld())
        return;
    // The game's strip runs along the corner: the news waits out of sight, still unanswered,
    // and comes back in the queue's turn.
    m_current->setAside(true);
    const QPointer<NewsOpener> self(this);
    (void)m_services.attention.waitForFocus(u"news"_s, [self] {
        if (self && self->m_current)
            self->m_current->setAside(false);
    });
}

} // namespace nivola::news
