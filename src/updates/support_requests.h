#pragma once

#include "updates/layer.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <vector>

namespace nivola::network {
class ServerAPI;
} // namespace nivola::network

namespace nivola::updates {

// A wish or a help message to the makers, as the message form sends it.
struct SupportMessage {
    QString kind; // "wish" or "help"
    QString email;
    QString text; // as typed
    std::vector<QByteArray> screenshots; // JPEG files, sent in this order
};

// What a message leaves room for, in characters as the user sees them.
inline constexpr qsizetype longestMessage = 5000;

// One line about the system a message comes from: "<distribution> (Linux <kernel>), Nivola
// <version>, <model, else computer>, ID <machine id>".
QString systemLine();
// The text sent: `text` trimmed, then a blank line, "---" and `line` when the whole stays within
// `longestMessage` characters; the trimmed text alone otherwise (neither is ever cut).
QString messageWithSystemLine(const QString& text, const QString& line);

// Sends `message` to "api/message" (20 s, 90 s with screenshots). Throws the call's error, and
// the generic failure when the server answers {"ok": false}; nothing is retried.
QCoro::Task<void> sendMessage(network::ServerAPI& api, SupportMessage message);

} // namespace nivola::updates
