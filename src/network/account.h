#pragma once

#include "network/layer.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <optional>

namespace nivola::network {

class ServerAPI;

// This computer's account on the program's server: an opaque token the server issues once the
// user has confirmed an e-mail address, kept in a file only the user can read. The token goes
// into the signed calls alone (ServerAPI::send with an account) and is never logged, shown or
// reported. Lives for the whole run, on the GUI thread.
class Account final : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype longestToken = 4096; // characters
    static constexpr qint64 largestFile = 65536; // bytes of the stored file

    // Reads the token stored at `path`; none when the file is missing or does not read.
    Account(QString path, ServerAPI& api, QObject* parent = nullptr);

    // ~/.local/share/Nivola/account.json
    static QString standardPath();

    // While it holds a token.
    bool available() const { return m_token.has_value(); }
    // While this computer may take an identity of its own with an e-mail address.
    bool canUseOwnEmail() const { return !available(); }

    // Asks the server to e-mail a six-digit code to `email` (unsigned). Throws the server's error.
    QCoro::Task<> sendOwnEmailCode(QString email);
    // Hands the server the code sent to `email` and the friend name, and keeps the token of its
    // reply. Throws the server's error and then changes nothing.
    QCoro::Task<> confirmOwnEmail(QString email, QString code, QString name);

    // Forgets the token, in memory and on disk.
    void forget();

Q_SIGNALS:
    void availableChanged(bool available);

private:
    friend class ServerAPI;

    // A token that may be kept: printable ASCII, not too long.
    static bool acceptable(const QString& token);
    // Forgets the token only while it still is `token`: a refusal of an older one leaves a newer
    // sign-in alone.
    void forgetToken(const QString& token);
    void take(const QString& token);
    std::optional<QString> readStored() const;
    bool store(const QString& token) const;

    QString m_path;
    ServerAPI& m_api;
    std::optional<QString> m_token;
};

} // namespace nivola::network
