#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QTcpServer>
#include <QUrl>
#include <functional>
#include <map>
#include <vector>

namespace nivola::test {

// A real HTTP/1.1 server on 127.0.0.1 for tests of network code: it records every request and
// answers each with the response configured for its path (404 when none is).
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
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
    };
    using Handler = std::function<Response(const Request&)>;

    // Listens on a free port of 127.0.0.1 at once.
    explicit HttpServer(QObject* parent = nullptr);
    ~HttpServer() override;

    quint16 port() const { return m_server.serverPort(); }
    // http://127.0.0.1:<port> followed by `path`.
    QUrl url(const QString& path = QStringLiteral("/")) const;

    // Answers requests whose path is `path` with `response`.
    void respond(const QByteArray& path, Response response);
    // Answers every request with what `handler` returns; configured paths come first.
    void setHandler(Handler handler);

    const std::vector<Request>& requests() const { return m_requests; }
    // Runs the event loop until `count` requests have arrived; false when they did not in time.
    bool waitForRequests(std::size_t count, int milliseconds = 5000);

private:
    class Connection;

    void accept();
    Response answer(const Request& request) const;

    QTcpServer m_server;
    std::map<QByteArray, Response> m_responses;
    Handler m_handler;
    std::vector<Request> m_requests;
};

} // namespace nivola::test
