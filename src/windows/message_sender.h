#pragma once

#include "windows/layer.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace nivola::windows {

// Where the wish and help forms send to; the program's shell fills it. GUI thread.
class MessageSender : public QObject {
    Q_OBJECT
public:
    struct Message {
        QString kind; // "wish" or "help"
        QString email;
        QString text; // as typed
        std::vector<QByteArray> screenshots; // JPEG files
    };
    // No text when the makers took the message; else the error's text to show.
    using Done = std::function<void(std::optional<QString> error)>;

    using QObject::QObject;

    // Sends `message`; `done` follows on the GUI thread.
    virtual void send(Message message, Done done) = 0;
    // A wish the makers took: Santa carries `text` off.
    virtual void wishTaken(const QString& text) = 0;
    // The address the account confirmed; none when it keeps none.
    virtual std::optional<QString> email() const = 0;

Q_SIGNALS:
    void emailChanged();
};

} // namespace nivola::windows
