/*
 * Has the openssl tool write a key and a self-signed certificate, reads both into memory and
 * builds the TLS configurations for either end of a connection from them. Each failure in make()
 * ends the program through qFatal, so callers have no error to check.
 */
#include "support/test_certificate.h"

#include "support/layer.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace nivola::test {

TestCertificate TestCertificate::make()
{
    QTemporaryDir folder;
    const QString keyPath = folder.filePath(QStringLiteral("key.pem"));
    const QString certificatePath = folder.filePath(QStringLiteral("certificate.pem"));
    QProcess openssl;
    // -nodes leaves the key unencrypted, so QSslKey needs no passphrase. The addresses stand in
    // subjectAltName because a client compares the address it connected to with them.
    openssl.start(QStringLiteral("openssl"),
        {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
            QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
            QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=Nivola test"),
            QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1,IP:127.0.0.2"),
            QStringLiteral("-keyout"), keyPath, QStringLiteral("-out"), certificatePath});
    if (!openssl.waitForFinished(30'000) || openssl.exitCode() != 0)
        qFatal("openssl cannot make a test certificate: %s", openssl.readAllStandardError().constData());

    QFile keyFile(keyPath);
    QFile certificateFile(certificatePath);
    if (!keyFile.open(QIODevice::ReadOnly) || !certificateFile.open(QIODevice::ReadOnly))
        qFatal("openssl wrote no test certificate");
    // Read into memory here because the temporary folder is deleted with its files when make()
    // returns. QSsl::Ec has to agree with the "ec" given to -newkey, or the key comes out null.
    TestCertificate made{QSslCertificate(certificateFile.readAll()), QSslKey(keyFile.readAll(), QSsl::Ec)};
    if (made.certificate.isNull() || made.key.isNull())
        qFatal("the test certificate does not read");
    return made;
}

QSslConfiguration TestCertificate::serverConfiguration() const
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate);
    configuration.setPrivateKey(key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone); // the clients show no certificate
    return configuration;
}

QSslConfiguration TestCertificate::trustingConfiguration() const
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // A self-signed certificate is its own issuer, so adding it as an authority completes the
    // chain.
    configuration.addCaCertificate(certificate);
    return configuration;
}

} // namespace nivola::test
