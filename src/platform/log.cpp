#include "platform/log.h"

#include "platform/layer.h"

#include <QByteArray>
#include <cstdio>
#include <syslog.h>

namespace nivola::platform {

Q_LOGGING_CATEGORY(lcPlatform, "nivola.platform")

namespace {

int syslogPriority(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return LOG_DEBUG;
    case QtInfoMsg:
        return LOG_INFO;
    case QtWarningMsg:
        return LOG_WARNING;
    case QtCriticalMsg:
        return LOG_ERR;
    case QtFatalMsg:
        return LOG_CRIT;
    }
    return LOG_NOTICE;
}

void writeMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const QByteArray text = message.toLocal8Bit();
    const char* category = context.category ? context.category : "default";
    std::fprintf(stderr, "%s: %s\n", category, text.constData());
    // Debug lines stay on stderr: the system log is for what a user or a bug report needs.
    if (type != QtDebugMsg) {
        syslog(syslogPriority(type), "%s: %s", category, text.constData());
    }
}

} // namespace

void installLogHandler()
{
    openlog("nivola", LOG_PID, LOG_USER);
    qInstallMessageHandler(writeMessage);
}

} // namespace nivola::platform
