#include "play/play_socket.h"

#include "platform/bounded_json.h"
#include "platform/clock.h"
#include "play/layer.h"
#include "play/play_log.h"

#include <QWebSocket>
#include <utility>

namespace nivola::play {

namespace {

// Beyond this Qt itself ends the connection, so nothing larger is ever held in memory.
constexpr quint64 largestMessage = 4 << 20;

} // namespace

void PlaySocket::Release::operator()(PlaySocket* socket) const
{
    socket->finish(goingAway);
}

PlaySocket::Handle PlaySocket::open(const QUrl& url, Clock& clock)
{
    Handle socket(new PlaySocket(clock));
    socket->connectTo(url);
    return socket;
}

void PlaySocket::close(Handle socket, int code)
{
    if (socket)
        socket.release()->finish(code);
}

PlaySocket::PlaySocket(Clock& clock)
    : m_clock(clock)
    , m_socket(new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this))
{
    // One at a time, so objects reach the owner in the order their frames came.
    m_reading.setMaxThreadCount(1);
    m_socket->setMaxAllowedIncomingMessageSize(largestMessage);
    m_socket->setMaxAllowedIncomingFrameSize(largestMessage);
}

PlaySocket::~PlaySocket()
{
    m_socket->disconnect(this);
    m_socket->abort();
    // A frame being read posts its object to this; the others are not read at all.
    m_reading.clear();
    m_reading.waitForDone();
}

void PlaySocket::connectTo(const QUrl& url)
{
    connect(m_socket, &QWebSocket::connected, this, [this] {
        m_connected = true;
        heard();
        if (m_pingWaiting)
            ping();
    });
    connect(m_socket, &QWebSocket::textMessageReceived, this, [this](const QString& text) {
        heard();
        read(text);
    });
    connect(m_socket, &QWebSocket::binaryMessageReceived, this, [this](const QByteArray&) {
        heard();
        read(std::nullopt);
    });
    connect(m_socket, &QWebSocket::pong, this, [this](quint64, const QByteArray&) {
        heard();
        if (!m_ended)
            Q_EMIT ponged();
    });
    connect(m_socket, &QWebSocket::disconnected, this, [this] {
        if (m_ended) {
            deleteLater();
            return;
        }
        // The frames that came before it are told first.
        const int code = m_connected ? int(m_socket->closeCode()) : 0;
        m_reading.start([this, code] {
            QMetaObject::invokeMethod(
                this, [this, code] { fail(code); }, Qt::QueuedConnection);
        });
    });
    // A connection that never opened ends with an error and no disconnection.
    connect(m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
        [this](QAbstractSocket::SocketError) {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (m_socket->state() == QAbstractSocket::UnconnectedState)
                        fail(m_connected ? int(m_socket->closeCode()) : 0);
                },
                Qt::QueuedConnection);
        });
    m_lastFrame = m_clock.now();
    watchSilence();
    m_socket->open(url);
}

void PlaySocket::heard()
{
    m_lastFrame = m_clock.now();
}

void PlaySocket::read(std::optional<QString> text)
{
    if (m_ended)
        return;
    const qsizetype size = text ? text->size() : 0;
    if (m_waiting + size > mostWaiting) {
        if (!std::exchange(m_dropping, true))
            qCWarning(lcPlay, "frames come faster than they can be read: dropping them until the reading catches up");
        return;
    }
    m_dropping = false;
    m_waiting += size;
    m_reading.start([this, text = std::move(text), size] {
        std::optional<Message> object;
        const QByteArray bytes = text ? text->toUtf8() : QByteArray();
        if (text && bytes.size() <= largestFrame) {
            Message parsed = parseJsonOrDiscarded<Message>(bytes);
            if (parsed.is_object())
                object = std::move(parsed);
        }
        QMetaObject::invokeMethod(
            this, [this, object = std::move(object), size] { deliver(object, size); }, Qt::QueuedConnection);
    });
}

void PlaySocket::deliver(const std::optional<Message>& object, qsizetype size)
{
    m_waiting -= size;
    if (!m_ended)
        Q_EMIT received(object);
}

void PlaySocket::watchSilence()
{
    const double left = timeout - (m_clock.now() - m_lastFrame);
    if (left <= 0) {
        fail(0);
        return;
    }
    m_watch = m_clock.start(left, Clock::Repeat::once, [this] { watchSilence(); });
}

void PlaySocket::fail(int closeCode)
{
    if (m_ended)
        return;
    m_ended = true;
    if (m_watch)
        m_watch->stop();
    m_socket->abort();
    Q_EMIT failed(closeCode);
}

void PlaySocket::send(const Message& message)
{
    if (m_ended || !m_connected)
        return;
    // A text that is not UTF-8 goes with replacement characters rather than throwing.
    const std::string text = message.dump(-1, ' ', false, Message::error_handler_t::replace);
    m_socket->sendTextMessage(QString::fromStdString(text));
}

void PlaySocket::ping()
{
    if (m_ended)
        return;
    // A ping asked for while connecting leaves once the socket is open.
    m_pingWaiting = !m_connected;
    if (m_connected)
        m_socket->ping();
}

void PlaySocket::finish(int code)
{
    // One of its signals may be running: `m_ended` keeps any from coming again.
    const bool open = !m_ended && m_connected && m_socket->state() == QAbstractSocket::ConnectedState;
    m_ended = true;
    if (m_watch)
        m_watch->stop();
    if (!open) {
        m_socket->abort();
        deleteLater();
        return;
    }
    m_socket->close(QWebSocketProtocol::CloseCode(code));
    m_grace = m_clock.start(closingGrace, Clock::Repeat::once, [this] {
        m_socket->abort();
        deleteLater();
    });
}

} // namespace nivola::play
