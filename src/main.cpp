#include "app/status_item.h"
#include "platform/log.h"
#include "platform/single_instance.h"
#include "platform/termination.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    using namespace nivola;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Nivola"));
    QApplication::setApplicationVersion(QStringLiteral(NIVOLA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("nivola"));
    // The program lives in the tray: closing its last window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    installLogHandler();

    SingleInstance instance;
    if (!instance.claim(QApplication::arguments()))
        return 0;
    quitOnTerminationSignals(app);

    StatusItem statusItem;
    QObject::connect(&statusItem, &StatusItem::quitRequested, &app, &QApplication::quit);

    return QApplication::exec();
}
