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
}

NewsOpener::~NewsOpener() = default;

void NewsOpener::show()
{
    const QPointer<NewsOpener> self(this);
    if (m_services.attention.waitForFocus(u"news"_s, [self] {
            if (self)
                self->show();
        }))
        return;
    if (m_current)
        return;
    const std::optional<QRect> screen = m_services.mainScreen();
    if (!screen)
        return;
    m_current = std::make_unique<ChristmasNews>(m_services.panel, *screen);
    // It closes from inside its own timer: it goes a moment later.
    connect(m_current.get(), &ChristmasNews::closed, this, [this] { m_closed.add(std::move(m_current)); });
    m_current->start();
}

} // namespace nivola::news
