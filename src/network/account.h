#pragma once

#include "network/layer.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <optional>

namespace nivola::network {

class ServerAPI;

// This computer's account on the program's server: an opaque token the server issues once the
// user has confirmed an e-mail address, kept with that address in a file only the user can read.
// The token goes into the signed calls alone (ServerAPI::send with an account); neither it nor
// the address is ever logged or reported. Lives for the whole run, on the GUI thread.
class Account final : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype longestToken = 4096; // characters
    static constexpr qsizetype longestEmail = 254; // characters
    static constexpr qint64 largestFile = 65536; // bytes of the stored file

    // Reads the token and address stored at `path`; none when the file is missing or does not read.
    Account(QString path, ServerAPI& api, QObject* parent = nullptr);

    // ~/.local/share/Nivola/account.json
    static QString standardPath();

    // While it holds a token.
    bool available() const { return m_token.has_value(); }
    // While this computer may take an identity of its own with an e-mail address.
    bool canUseOwnEmail() const { return !available(); }
    // The address confirmed with the token; none without a token, or when none was kept with it.
    std::optional<QString> email() const { return m_email; }

    // Asks the server to e-mail a six-digit code to `email` (unsigned). Throws the server's error.
    QCoro::Task<> sendOwnEmailCode(QString email);
    // Hands the server the code sent to `email` and the friend name, and keeps the token of its
    // reply with that address. Throws the server's error and then changes nothing.
    QCoro::Task<> confirmOwnEmail(QString email, QString code, QString name);

    // Forgets the token and its address, in memory and on disk.
    void forget();

Q_SIGNALS:
    void availableChanged(bool available);
    void emailChanged();

private:
    friend class ServerAPI;

    struct Stored {
        QString token;
        std::optional<QString> email;
    };

    // A token that may be kept: printable ASCII, not too long.
    static bool acceptable(const QString& token);
    // An address that may be kept: one line with an "@", not too long.
    static bool acceptableEmail(const QString& email);
    // Forgets the token only while it still is `token`: a refusal of an older one leaves a newer
    // sign-in alone.
    void forgetToken(const QString& token);
    void take(const QString& token, const QString& email);
    std::optional<Stored> readStored() const;
    bool store(const Stored& stored) const;

    QString m_path;
    ServerAPI& m_api;
    std::optional<QString> m_token;
    std::optional<QString> m_email;
};

} // namespace nivola::network
