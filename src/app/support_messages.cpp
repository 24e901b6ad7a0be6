#include "app/support_messages.h"

#include "app/layer.h"
#include "network/server_api.h"
#include "updates/support_requests.h"

#include <QCoroTask>
#include <QPointer>

namespace nivola::app {

namespace {

QCoro::Task<void> deliver(ServerAPI& api, MessageSender::Message message, MessageSender::Done done)
{
    std::optional<QString> error;
    // Named, not built in place: GCC 12 destroys a temporary handed to a coroutine's parameter
    // twice, which freed the text the wish trip still shows.
    const updates::SupportMessage sent{
        std::move(message.kind), std::move(message.email), std::move(message.text), std::move(message.screenshots)};
    try {
        co_await updates::sendMessage(api, sent);
    } catch (const network::ServerError& failure) {
        error = failure.localizedDescription();
    }
    done(error);
}

} // namespace

SupportMessages::SupportMessages(Services services, QObject* parent)
    : MessageSender(parent)
    , m_services(std::move(services))
{
}

void SupportMessages::send(Message message, Done done)
{
    deliver(m_services.api, std::move(message), std::move(done));
}

void SupportMessages::wishTaken(const QString& text)
{
    if (m_services.startWish)
        m_services.startWish(text);
}

std::optional<QString> SupportMessages::email() const
{
    return m_services.email ? m_services.email() : std::nullopt;
}

} // namespace nivola::app
