#pragma once

#include "network/layer.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

namespace nivola::network {

// One HTTP request to the program's servers, complete.
struct WebRequest {
    static constexpr double defaultTimeout = 60.0; // seconds

    QUrl url;
    QByteArray method = "GET";
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    double timeout = defaultTimeout; // seconds for the whole transfer
};

// The HTTP status of an answer that brings what was asked for.
inline constexpr int okStatus = 200;

// What a server answered, whatever the status.
struct WebAnswer {
    int status = 0; // the HTTP status; 0 when the answer is not an HTTP response
    QByteArray data; // the body, as it came
};

} // namespace nivola::network
