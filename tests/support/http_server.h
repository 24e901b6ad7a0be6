#pragma once

#include "support/layer.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QUrl>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace nivola::test {

// A real HTTP/1.1 server on 127.0.0.1 (or another loopback address), plain or over TLS, for tests
// of network code: it records every request and answers each with the response configured for
// its path (404 when none is).
class HttpServer final : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray target; // as sent: path and query
        std::map<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;

        QByteArray path() const; // the target without its query
        QByteArray header(const QByteArray& name) const; // empty when absent
    };
    struct Response {
        Response(int code = 200, QByteArray content = {}, QList<QPair<QByteArray, QByteArray>> extraHeaders = {})
            : status(code)
            , body(std::move(content))
            , headers(std::move(extraHeaders))
        {
        }
        // In place of an answer: nothing at all, so the client waits until it gives up.
        static Response silence();
        // In place of an answer: `bytes` as they are, then the connection is closed.
        static Response closing(QByteArray bytes);
        // In place of an answer: `bytes` as they are, then nothing more, the connection left open.
        static Response hanging(QByteArray bytes);
        // In place of an answer: `head` as it is, then bytes without end until the client goes.
        static Response endless(QByteArray head);
        // `response`, kept back until the test releases it.
        static Response heldBack(Response response);
        // A 200 whose head lists `body`'s length, then the body one byte every `everyMs`.
        static Response dripping(QByteArray body, int everyMs);

        int status;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        bool silent = false;
        std::optional<QByteArray> raw;
        bool streams = false;
        bool hangs = false;
        bool held = false;
        int dripMs = 0; // a byte of the body at a time, this often
    };
    struct Options {
        QHostAddress address = QHostAddress(QHostAddress::LocalHost);
        // Serves HTTPS with this configuration's certificate and key.
        std::optional<QSslConfiguration> tls;
    };
    using Handler = std::function<Response(const Request&)>;

    // Listens on a free port of 127.0.0.1 at once.
    explicit HttpServer(QObject* parent = nullptr);
    // Listens on a free port of `options.address` at once.
    explicit HttpServer(const Options& options, QObject* parent = nullptr);
    ~HttpServer() override;

    quint16 port() const { return m_server->serverPort(); }
    // http(s)://<address>:<port> followed by `path`.
    QUrl url(const QString& path = QStringLiteral("/")) const;
    // http(s)://<address>:<port>, no path.
    QUrl base() const;

    // Answers requests whose path is `path` with `response`.
    void respond(const QByteArray& path, Response response);
    // Answers every request with what `handler` returns; configured paths come first.
    void setHandler(Handler handler);

    const std::vector<Request>& requests() const { return m_requests; }
    // Bytes sent after the head of endless responses so far.
    qint64 bytesStreamed() const { return m_streamed; }
    // Runs the event loop until `count` requests have arrived; false when they did not in time.
    bool waitForRequests(std::size_t count, int milliseconds = 5000);
    // Sends every response kept back so far, in the order their requests came.
    void release();

private:
    class Connection;

    void accept();
    Response answer(const Request& request) const;

    std::unique_ptr<QTcpServer> m_server;
    bool m_tls = false;
    std::map<QByteArray, Response> m_responses;
    Handler m_handler;
    std::vector<Request> m_requests;
    qint64 m_streamed = 0;
    std::vector<std::function<void()>> m_held; // each writes one response kept back
};

} // namespace nivola::test
