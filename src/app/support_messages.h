#pragma once

#include "app/layer.h"
#include "windows/message_sender.h"

#include <functional>

namespace nivola::network {
class ServerAPI;
} // namespace nivola::network

namespace nivola::app {

// Where the wish and help forms send: the web API's "api/message", and a taken wish to Santa's
// wish trip on the desktop.
class SupportMessages final : public MessageSender {
    Q_OBJECT
public:
    struct Services {
        ServerAPI& api;
        std::function<void(const QString& text)> startWish; // Santa carries the wish off
        std::function<std::optional<QString>()> email; // the account's confirmed address
    };

    explicit SupportMessages(Services services, QObject* parent = nullptr);

    void send(Message message, Done done) override;
    void wishTaken(const QString& text) override;
    std::optional<QString> email() const override;

private:
    Services m_services;
};

} // namespace nivola::app
