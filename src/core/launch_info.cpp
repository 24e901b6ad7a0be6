/*
 * Serves facts about the running process from function-local statics, whose first initialisation
 * C++ makes thread-safe; each value is then fixed until exit.
 */
#include "core/launch_info.h"

#include "core/layer.h"

#include <QCoreApplication>
#include <QUuid>

namespace nivola::core {

using namespace Qt::StringLiterals;

QString sessionID()
{
    static const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return id;
}

QDateTime launchDate()
{
    static const QDateTime date = QDateTime::currentDateTimeUtc();
    return date;
}

QString appVersion()
{
    static const QString version = [] {
        // The application's version must be set before the first call, or "?" stays for the whole
        // run.
        const QString text = QCoreApplication::applicationVersion();
        return text.isEmpty() ? u"?"_s : text;
    }();
    return version;
}

QString appBuild()
{
    static const QString build = [] {
        const QString text = QStringLiteral(NIVOLA_BUILD_NUMBER);
        return text.isEmpty() ? u"?"_s : text;
    }();
    return build;
}

} // namespace nivola::core
