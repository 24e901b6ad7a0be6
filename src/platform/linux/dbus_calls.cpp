/*
 * Sends D-Bus method calls, blocking or not, and gathers the replies of the non-blocking ones.
 * `whenAllAnswered` puts a watcher on each pending call and counts them down in a shared batch;
 * `whenAnswered` is the same with a batch of one.
 */
#include "platform/linux/dbus_calls.h"

#include "platform/layer.h"

#include <QDBusPendingCallWatcher>
#include <QPointer>
#include <memory>

namespace nivola::platform {

QDBusPendingCall callLater(QDBusConnection& bus, const QString& service, const QString& path, const QString& interface,
    const QString& method, const QVariantList& arguments, int timeoutMilliseconds)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    return bus.asyncCall(message, timeoutMilliseconds);
}

QDBusMessage callNow(const QDBusConnection& bus, const QString& service, const QString& path, const QString& interface,
    const QString& method, const QVariantList& arguments, int timeoutMilliseconds)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    message.setAutoStartService(false);
    return bus.call(message, QDBus::Block, timeoutMilliseconds);
}

bool answered(const QDBusMessage& reply)
{
    // An error has another message type, so after true a caller may take the first argument
    // without checking the list.
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty();
}

void whenAllAnswered(
    std::vector<QDBusPendingCall> calls, QObject* context, std::function<void(const std::vector<QDBusMessage>&)> done)
{
    if (calls.empty()) {
        done({});
        return;
    }
    struct Batch {
        std::vector<QDBusPendingCall> calls;
        size_t waiting = 0;
        std::function<void(const std::vector<QDBusMessage>&)> done;
    };
    const size_t count = calls.size();
    // Each connected lambda holds a share of the batch, which therefore lives until the last is
    // gone. The watchers are children of `context`, so destroying it drops them and the batch, and
    // `done` does not run.
    auto batch = std::make_shared<Batch>(Batch{std::move(calls), count, std::move(done)});
    for (const QDBusPendingCall& call : batch->calls) {
        auto* watcher = new QDBusPendingCallWatcher(call, context);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [batch](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            // With three calls `waiting` goes from 3 to 2, 1 and 0, and only the last to finish
            // passes.
            if (--batch->waiting > 0)
                return;
            std::vector<QDBusMessage> replies;
            replies.reserve(batch->calls.size());
            // Read from the stored calls rather than collected on arrival, which keeps the order
            // of the request.
            for (const QDBusPendingCall& c : batch->calls)
                replies.push_back(c.reply());
            batch->done(replies);
        });
    }
}

void whenAnswered(const QDBusPendingCall& call, QObject* context, std::function<void(const QDBusMessage&)> done)
{
    whenAllAnswered(
        {call}, context, [done = std::move(done)](const std::vector<QDBusMessage>& replies) { done(replies.front()); });
}

} // namespace nivola::platform
