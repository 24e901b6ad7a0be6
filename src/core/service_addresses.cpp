/*
 * Reads the addresses the program talks to or links to. Each setting comes from the environment,
 * else from the value built in, and most then pass a check for their kind: services need an
 * encrypted scheme unless the host is this computer, browser pages need HTTPS, and the support
 * address must have a plain form. A rejected value is logged by its setting's name and returned
 * empty, the same result as a setting that was never given, so callers have a single "not
 * available" case to handle.
 */
#include "core/service_addresses.h"

#include "core/core_log.h"
#include "core/layer.h"

#include <QHostAddress>
#include <QRegularExpression>

namespace nivola::core {

using namespace Qt::StringLiterals;

namespace {

const QString analyticsPath = u"/i/v0/e/"_s;

QString setting(const QProcessEnvironment& environment, const QString& name, const char* built)
{
    // A variable set to nothing counts as unset, so the environment can replace a built-in value
    // but not blank it.
    const QString value = environment.value(name);
    return value.isEmpty() ? QString::fromUtf8(built) : value;
}

bool isLoopback(const QString& host)
{
    return host == u"localhost"_s || QHostAddress(host).isLoopback();
}

// The address when it is one the program may talk to; keys and identifiers travel to it, so
// it must be encrypted unless it stays on this computer.
QUrl address(const QString& name, const QString& text)
{
    // Not configured is a normal state, so it gives an empty address without a warning.
    if (text.isEmpty())
        return {};
    QUrl url(text, QUrl::StrictMode);
    // The host is tested separately because a URL can be valid without one.
    const bool safe = url.isValid() && !url.host().isEmpty()
        && (url.scheme() == u"https"_s || (url.scheme() == u"http"_s && isLoopback(url.host())));
    if (!safe) {
        qCWarning(lcCore, "%s is not an HTTPS address; nothing is sent to it", qPrintable(name));
        return {};
    }
    return url;
}

// A page for the browser: HTTPS only, whatever the host.
QUrl page(const QString& name, const QString& text)
{
    if (text.isEmpty())
        return {};
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || url.scheme() != u"https"_s) {
        qCWarning(lcCore, "%s is not an HTTPS address; no link is shown", qPrintable(name));
        return {};
    }
    return url;
}

} // namespace

AnalyticsService analyticsService(const QProcessEnvironment& environment)
{
    const QString name = u"NIVOLA_ANALYTICS_HOST"_s;
    const QUrl host = address(name, setting(environment, name, NIVOLA_ANALYTICS_HOST));
    // The path starts with a slash, so resolving replaces whatever path the host setting had: one
    // ending in /eu still leads to /i/v0/e/.
    return {host.isEmpty() ? QUrl() : host.resolved(QUrl(analyticsPath)),
        setting(environment, u"NIVOLA_ANALYTICS_KEY"_s, NIVOLA_ANALYTICS_KEY)};
}

QUrl apiBase(const QProcessEnvironment& environment)
{
    const QString name = u"NIVOLA_API_BASE"_s;
    return address(name, setting(environment, name, NIVOLA_API_BASE));
}

QUrl apiBackup(const QProcessEnvironment& environment)
{
    const QString name = u"NIVOLA_API_BACKUP"_s;
    return address(name, setting(environment, name, NIVOLA_API_BACKUP));
}

QUrl playBase(const QProcessEnvironment& environment)
{
    const QString name = u"NIVOLA_PLAY_BASE"_s;
    const QString text = setting(environment, name, NIVOLA_PLAY_BASE);
    if (text.isEmpty())
        return {};
    QUrl url(text, QUrl::StrictMode);
    // The rule of address() with the WebSocket schemes: wss anywhere, ws only to this computer.
    const bool safe = url.isValid() && !url.host().isEmpty()
        && (url.scheme() == u"wss"_s || (url.scheme() == u"ws"_s && isLoopback(url.host())));
    if (!safe) {
        qCWarning(lcCore, "%s is not a WSS address; no play socket opens", qPrintable(name));
        return {};
    }
    return url;
}

QString apiProductionHost(const QProcessEnvironment& environment)
{
    QString named = setting(environment, u"NIVOLA_API_PRODUCTION_HOST"_s, NIVOLA_API_PRODUCTION_HOST);
    if (!named.isEmpty())
        return named;
    // Falls back to the built-in base and not to apiBase(), so an environment that points
    // NIVOLA_API_BASE elsewhere does not change which host counts as production.
    return QUrl(QString::fromUtf8(NIVOLA_API_BASE)).host();
}

QUrl siteBase(const QProcessEnvironment& environment)
{
    const QString name = u"NIVOLA_SITE"_s;
    // Resolving "help" against /nivola would give /help; against /nivola/ it gives /nivola/help.
    QUrl site = page(name, setting(environment, name, NIVOLA_SITE));
    // The site's pages are resolved against it, so it has to name a folder.
    if (!site.isEmpty() && !site.path().endsWith(u'/'))
        site.setPath(site.path() + u'/');
    return site;
}

QUrl weatherAttribution(const QProcessEnvironment& environment)
{
    const QString name = u"NIVOLA_WEATHER_ATTRIBUTION"_s;
    return page(name, setting(environment, name, NIVOLA_WEATHER_ATTRIBUTION));
}

QString supportMail(const QProcessEnvironment& environment)
{
    const QString name = u"NIVOLA_SUPPORT_MAIL"_s;
    QString address = setting(environment, name, NIVOLA_SUPPORT_MAIL);
    // One bare address only: a display name, a comma-separated list or a "?" with further mail
    // fields does not match.
    static const QRegularExpression plain(u"^[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+$"_s);
    if (address.isEmpty() || plain.match(address).hasMatch())
        return address;
    qCWarning(lcCore, "%s is not a plain mail address; no way to mail is offered", qPrintable(name));
    return {};
}

QUrl mailTo(const QString& address, const QString& subject, const QString& body)
{
    // Encoding keeps text inside its field: "a&b" becomes "a%26b" and cannot start another one.
    const auto encoded = [](const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
    // The encoder also turns the address's @ into %40, which is put back here. A literal "%40" in
    // the address has become "%2540" by then and is left alone.
    return QUrl(u"mailto:"_s + encoded(address).replace(u"%40"_s, u"@"_s) + u"?subject="_s + encoded(subject)
            + u"&body="_s + encoded(body),
        QUrl::StrictMode);
}

} // namespace nivola::core
