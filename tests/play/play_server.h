#pragma once

#include "play/layer.h"
#include "support/wait.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>
#include <memory>
#include <vector>

namespace nivola::play {

// A real play server on 127.0.0.1: it keeps every connection, what each asked for, what each
// sent and the close code each closed with.
class PlayServer {
public:
    struct Client {
        std::unique_ptr<QWebSocket> socket;
        QUrl url;
        std::vector<QString> texts;
        int closeCode = -1; // -1 while open
    };

    PlayServer()
        : m_server(QStringLiteral("play"), QWebSocketServer::NonSecureMode)
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QWebSocketServer::newConnection, &m_server, [this] {
            while (QWebSocket* socket = m_server.nextPendingConnection()) {
                auto client = std::make_unique<Client>();
                Client* kept = client.get();
                client->socket.reset(socket);
                client->url = socket->requestUrl();
                QObject::connect(socket, &QWebSocket::textMessageReceived, socket,
                    [kept](const QString& text) { kept->texts.push_back(text); });
                QObject::connect(socket, &QWebSocket::disconnected, socket,
                    [kept] { kept->closeCode = int(kept->socket->closeCode()); });
                m_clients.push_back(std::move(client));
            }
        });
    }

    QUrl base() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(m_server.serverPort())); }
    std::size_t count() const { return m_clients.size(); }
    Client& last() { return *m_clients.back(); }
    Client& at(std::size_t i) { return *m_clients.at(i); }
    bool waitForClients(std::size_t n)
    {
        return test::waitUntil([&] { return m_clients.size() >= n; }, 10'000);
    }
    // Waits until the last client has the connection open on its side too: it answers a ping
    // only once it has taken the server's opening.
    bool waitForLastOpen()
    {
        bool answered = false;
        QWebSocket& socket = *last().socket;
        const QMetaObject::Connection pong
            = QObject::connect(&socket, &QWebSocket::pong, &socket, [&answered] { answered = true; });
        socket.ping();
        const bool open = test::waitUntil([&] { return answered; }, 10'000);
        QObject::disconnect(pong);
        return open;
    }
    void sendText(const QString& text) { last().socket->sendTextMessage(text); }
    void closeLast(int code) { last().socket->close(QWebSocketProtocol::CloseCode(code)); }
    // Connections wait in the listen queue, never opened.
    void pauseAccepting() { m_server.pauseAccepting(); }

private:
    QWebSocketServer m_server;
    std::vector<std::unique_ptr<Client>> m_clients;
};

// A server that opens WebSockets and then says nothing, not even a pong or the answer to a close.
// It keeps what each connection sent after its opening and can stop reading, as a server on a
// dead network does: its clients' writes then never go out.
class SilentServer {
public:
    struct Connection {
        QTcpSocket* socket = nullptr;
        QByteArray frames; // raw, as they came
    };

    SilentServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { heard(socket); });
            }
        });
    }

    QUrl base() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(m_server.serverPort())); }
    std::size_t count() const { return m_answered.size(); }
    const Connection& at(std::size_t i) const { return *m_answered.at(i); }
    void stopReading()
    {
        m_reading = false;
        for (const std::unique_ptr<Connection>& connection : m_answered)
            connection->socket->setReadBufferSize(1);
    }

private:
    Connection* find(QTcpSocket* socket)
    {
        for (const std::unique_ptr<Connection>& connection : m_answered) {
            if (connection->socket == socket)
                return connection.get();
        }
        return nullptr;
    }

    void heard(QTcpSocket* socket)
    {
        if (!m_reading)
            return;
        const QByteArray bytes = socket->readAll();
        if (Connection* connection = find(socket)) {
            connection->frames += bytes;
            return;
        }
        const int at = bytes.indexOf("Sec-WebSocket-Key:");
        if (at < 0)
            return;
        m_answered.push_back(std::make_unique<Connection>(Connection{socket, {}}));
        const QByteArray key = bytes.mid(at + 18, bytes.indexOf("\r\n", at) - at - 18).trimmed();
        const QByteArray accept
            = QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11", QCryptographicHash::Sha1)
                  .toBase64();
        socket->write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                      "Sec-WebSocket-Accept: "
            + accept + "\r\n\r\n");
    }

    QTcpServer m_server;
    std::vector<std::unique_ptr<Connection>> m_answered;
    bool m_reading = true;
};

} // namespace nivola::play
