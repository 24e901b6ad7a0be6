#pragma once

#include "support/layer.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>

namespace nivola::test {

// A self-signed certificate and its key, made at test time with openssl, valid for the loopback
// addresses 127.0.0.1 and 127.0.0.2.
struct TestCertificate {
    QSslCertificate certificate;
    QSslKey key;

    // A new one on every call.
    static TestCertificate make();

    // What a test server presents: this certificate and key.
    QSslConfiguration serverConfiguration() const;
    // What a client that trusts this certificate uses: the system's authorities and this one,
    // checked as strictly as ever.
    QSslConfiguration trustingConfiguration() const;
};

} // namespace nivola::test
