/*
 * Answers HTTP/1.1 requests on a local address with canned, computed or deliberately broken
 * replies. The listening server hands each accepted socket to a Connection, which gathers bytes in
 * its own buffer, cuts complete requests out of them and records each in the server's shared list
 * before asking the server for the response. The flags of that response then pick how it goes out:
 * whole, raw, endless, byte by byte, later or not at all. Everything runs from socket and timer
 * signals, so the event loop must turn for a request to be seen.
 */
#include "support/http_server.h"

#include "support/layer.h"
#include "support/wait.h"

#include <QPointer>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <utility>

namespace nivola::test {

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

} // namespace

// One client connection: reads requests one after another (keep-alive) and answers each.
class HttpServer::Connection final : public QObject {
public:
    Connection(QTcpSocket* socket, HttpServer* server)
        : QObject(server)
        , m_socket(socket)
        , m_server(server)
    {
        // The accepted socket starts as the listening server's child; taking it over makes it go
        // when this connection deletes itself on disconnect.
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, &Connection::read);
        connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    }

private:
    void read()
    {
        // One read may bring half a request or several, so the loop takes each complete one and
        // leaves the rest in the buffer for the next readyRead.
        m_buffer += m_socket->readAll();
        while (takeRequest()) { }
    }

    // Takes one complete request off the buffer and answers it; false when none is complete.
    bool takeRequest()
    {
        const qsizetype headEnd = m_buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return false;
        Request request;
        const QList<QByteArray> lines = m_buffer.left(headEnd).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        request.target = requestLine.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            // Only the first colon splits, so "Host: localhost:8080" keeps its port in the value.
            // The carriage return left by splitting on the newline goes with the trim, and a
            // repeated name keeps its last value.
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
        }
        qsizetype bodyStart = headEnd + 4;
        if (request.header("transfer-encoding").toLower() == "chunked") {
            if (!takeChunkedBody(bodyStart, request.body))
                return false;
        } else {
            // A missing length reads as 0: for "GET / HTTP/1.1" without headers headEnd is 14,
            // bodyStart 18, and the request is complete at 18 bytes.
            const qsizetype length = request.header("content-length").toLongLong();
            if (m_buffer.size() - bodyStart < length)
                return false;
            request.body = m_buffer.mid(bodyStart, length);
            m_buffer.remove(0, bodyStart + length);
        }
        // Recorded before the answer is worked out, so a handler finds its own request already
        // last in requests(), and silent or held ones count as well.
        m_server->m_requests.push_back(request);
        const Response response = m_server->answer(request);
        if (response.raw && response.streams) {
            m_socket->write(*response.raw);
            if (auto* tls = qobject_cast<QSslSocket*>(m_socket))
                connect(tls, &QSslSocket::encryptedBytesWritten, this, &Connection::stream);
            else
                connect(m_socket, &QTcpSocket::bytesWritten, this, &Connection::stream);
            stream();
        } else if (response.raw) {
            m_socket->write(*response.raw);
            if (!response.hangs)
                m_socket->disconnectFromHost();
        } else if (response.dripMs > 0) {
            drip(response);
        } else if (response.held) {
            // The client may leave before release(), and the connection then deletes itself; the
            // QPointer turns the late write into a no-op.
            m_server->m_held.emplace_back([connection = QPointer(this), response] {
                if (connection)
                    connection->write(response);
            });
        } else if (!response.silent) {
            write(response);
        }
        return true;
    }

    // Decodes the chunks from `at` and leaves the buffer alone until the last one is found, so an
    // incomplete body is read again from its start when more bytes come. For
    // "4\r\nWiki\r\n0\r\n\r\n" at offset 0, size 4 needs 9 bytes, the next size line starts at 9,
    // and 14 bytes are removed in the end.
    bool takeChunkedBody(qsizetype at, QByteArray& body)
    {
        QByteArray result;
        for (;;) {
            const qsizetype lineEnd = m_buffer.indexOf("\r\n", at);
            if (lineEnd < 0)
                return false;
            bool ok = false;
            const qsizetype size = m_buffer.mid(at, lineEnd - at).split(';').value(0).trimmed().toLongLong(&ok, 16);
            if (!ok)
                return false;
            at = lineEnd + 2;
            if (size == 0) {
                const qsizetype trailerEnd = m_buffer.indexOf("\r\n", at);
                if (trailerEnd < 0)
                    return false;
                body = result;
                m_buffer.remove(0, trailerEnd + 2);
                return true;
            }
            if (m_buffer.size() < at + size + 2)
                return false;
            result += m_buffer.mid(at, size);
            at += size + 2;
        }
    }

    // Keeps a little more than the socket sends at once waiting to be written.
    void stream()
    {
        static const QByteArray chunk(64LL * 1024, 'x');
        auto* tls = qobject_cast<QSslSocket*>(m_socket);
        // The limit is 4 * 64 KiB = 262144 bytes. Under TLS data moves from the plain queue to an
        // encrypted one before it is sent, so both are added. Each signal of bytes written tops
        // the queue up again, at the pace the client reads.
        while (m_socket->bytesToWrite() + (tls ? tls->encryptedBytesToWrite() : 0) < 4 * chunk.size()) {
            m_socket->write(chunk);
            m_server->m_streamed += chunk.size();
        }
    }

    void drip(const Response& response)
    {
        m_socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(response.body.size()) + "\r\n\r\n");
        auto* pace = new QTimer(this);
        // The lambda owns copies of the body and the position, since the response is gone by the
        // first tick. Three bytes take three ticks and the fourth deletes the timer; a connection
        // that closes earlier takes the timer with it as its child.
        connect(pace, &QTimer::timeout, this, [this, pace, body = response.body, sent = qsizetype(0)]() mutable {
            if (sent >= body.size()) {
                pace->deleteLater();
                return;
            }
            m_socket->write(body.sliced(sent++, 1));
        });
        pace->start(response.dripMs);
    }

    void write(const Response& response)
    {
        QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status)
            + "\r\nContent-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        for (const auto& [name, value] : response.headers)
            out += name + ": " + value + "\r\n";
        out += "\r\n" + response.body;
        m_socket->write(out);
    }

    QTcpSocket* m_socket;
    HttpServer* m_server;
    QByteArray m_buffer;
};

HttpServer::Response HttpServer::Response::silence()
{
    Response response;
    response.silent = true;
    return response;
}

HttpServer::Response HttpServer::Response::closing(QByteArray bytes)
{
    Response response;
    response.raw = std::move(bytes);
    return response;
}

HttpServer::Response HttpServer::Response::hanging(QByteArray bytes)
{
    Response response = closing(std::move(bytes));
    response.hangs = true;
    return response;
}

HttpServer::Response HttpServer::Response::endless(QByteArray head)
{
    Response response = closing(std::move(head));
    response.streams = true;
    return response;
}

HttpServer::Response HttpServer::Response::heldBack(Response response)
{
    response.held = true;
    return response;
}

HttpServer::Response HttpServer::Response::dripping(QByteArray body, int everyMs)
{
    Response response(200, std::move(body));
    response.dripMs = everyMs;
    return response;
}

QByteArray HttpServer::Request::path() const
{
    const qsizetype query = target.indexOf('?');
    return query < 0 ? target : target.left(query);
}

QByteArray HttpServer::Request::header(const QByteArray& name) const
{
    const auto it = headers.find(name.toLower());
    return it == headers.end() ? QByteArray() : it->second;
}

HttpServer::HttpServer(QObject* parent)
    : HttpServer(Options(), parent)
{
}

HttpServer::HttpServer(const Options& options, QObject* parent)
    : QObject(parent)
    , m_tls(options.tls.has_value())
{
    if (options.tls) {
        auto server = std::make_unique<QSslServer>();
        server->setSslConfiguration(*options.tls);
        m_server = std::move(server);
    } else {
        m_server = std::make_unique<QTcpServer>();
    }
    // Over TLS a connection is pending only once its handshake is done.
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, &HttpServer::accept);
    // No port is given, so the system picks a free one; a failure to listen ends the process.
    if (!m_server->listen(options.address))
        qFatal("test HTTP server cannot listen: %s", qPrintable(m_server->errorString()));
}

HttpServer::~HttpServer() = default;

QUrl HttpServer::base() const
{
    return QUrl(QStringLiteral("%1://%2:%3")
                    .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"))
                    .arg(m_server->serverAddress().toString())
                    .arg(port()));
}

QUrl HttpServer::url(const QString& path) const
{
    return QUrl(base().toString() + path);
}

void HttpServer::respond(const QByteArray& path, Response response)
{
    m_responses[path] = std::move(response);
}

void HttpServer::setHandler(Handler handler)
{
    m_handler = std::move(handler);
}

bool HttpServer::waitForRequests(std::size_t count, int milliseconds)
{
    return waitUntil([&] { return m_requests.size() >= count; }, milliseconds);
}

void HttpServer::release()
{
    // The list is emptied before the writes run, so a response held meanwhile joins a fresh list
    // and waits for the next release.
    for (const auto& write : std::exchange(m_held, {}))
        write();
}

void HttpServer::accept()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection())
        new Connection(socket, this);
}

HttpServer::Response HttpServer::answer(const Request& request) const
{
    // Looked up without the query, so "/a?b=1" gets the response set for "/a".
    if (const auto it = m_responses.find(request.path()); it != m_responses.end())
        return it->second;
    if (m_handler)
        return m_handler(request);
    return {404, "not found", {}};
}

} // namespace nivola::test
