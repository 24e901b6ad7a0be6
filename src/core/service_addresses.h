#pragma once

#include "core/layer.h"

#include <QProcessEnvironment>
#include <QString>
#include <QUrl>

namespace nivola::core {

// The addresses of the program's services. Each is a setting of the build (a CMake cache
// variable, empty unless the build sets it) that an environment variable of the same name
// overrides at run time: NIVOLA_ANALYTICS_HOST, NIVOLA_ANALYTICS_KEY, NIVOLA_API_BASE,
// NIVOLA_API_BACKUP, NIVOLA_API_PRODUCTION_HOST and NIVOLA_PLAY_BASE. An address must be HTTPS
// (WSS for the play server; plain only to this computer, for tests); any other reads as empty,
// so nothing is sent there. The pages opened in the browser, NIVOLA_SITE and
// NIVOLA_WEATHER_ATTRIBUTION, must be HTTPS without exception.

struct AnalyticsService {
    QUrl endpoint; // where events are posted: the host followed by "/i/v0/e/"; empty when unset
    QString projectKey;
};

AnalyticsService analyticsService(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
// The web API's base address and its backup host's, empty when unset.
QUrl apiBase(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
QUrl apiBackup(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
// The play server's socket base, NIVOLA_PLAY_BASE: WSS, plain WS only to this computer (for
// tests); empty otherwise, so no socket opens.
QUrl playBase(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
// The production host of the web API, the one host whose requests may move to the backup: the
// host of the API base the build ships with, unless NIVOLA_API_PRODUCTION_HOST names another.
// A build pointed at another API host (a test server) so has no backup.
QString apiProductionHost(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// The program's web site, ending in a slash, and the weather data provider's attribution page;
// empty when unset, so no link is shown.
QUrl siteBase(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
QUrl weatherAttribution(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// The makers' mail address, NIVOLA_SUPPORT_MAIL; empty when unset or not a plain address, so no
// way to mail them is offered.
QString supportMail(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
// A mailto link to `address` with the subject and body encoded, so neither can add fields.
QUrl mailTo(const QString& address, const QString& subject, const QString& body);

} // namespace nivola::core
