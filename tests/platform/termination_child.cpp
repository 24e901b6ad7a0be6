// A small program that the termination tests run: it claims the single instance and keeps its
// settings in the folder it is given, as the program does, then either runs its event loop
// ("idle"), or runs it with a window that refuses Qt's quit, a widget whose window stands inside
// a window of another kind ("refusing"), or, with a setting changed and not yet saved, keeps its GUI thread busy
// for good ("busy"). It says "ready" once it is either, and its quit work leaves "quit" in the
// folder.

#include "platform/defaults.h"
#include "platform/layer.h"
#include "platform/single_instance.h"
#include "platform/termination.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>

int main(int argc, char* argv[])
{
    using namespace nivola::platform;

    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: termination_child <folder> idle|refusing|busy\n");
        return 2;
    }
    const QString& folder = arguments[1];
    SingleInstance instance(folder);
    if (instance.claim(arguments) != SingleInstance::Claim::first)
        return 3;
    Defaults settings(QDir(folder).filePath(QStringLiteral("defaults.json")));
    quitOnTerminationSignals(app, [&settings] { settings.saveFromAnyThread(); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&folder] {
        QFile done(QDir(folder).filePath(QStringLiteral("quit")));
        done.open(QIODevice::WriteOnly);
    });

    QWindow outer;
    QWidget inner(nullptr, Qt::Tool);
    if (arguments[2] == QLatin1String("refusing")) {
        outer.show();
        inner.winId();
        inner.windowHandle()->setParent(&outer);
        inner.show();
    }

    QTimer::singleShot(0, &app, [&settings, busy = arguments[2] == QLatin1String("busy")] {
        // Saved on the next turn of the event loop, which a busy thread never takes.
        settings.setText("weather", QStringLiteral("rain"));
        std::printf("ready\n");
        std::fflush(stdout);
        if (!busy)
            return;
        for (;;)
            QThread::sleep(1);
    });
    return QCoreApplication::exec();
}
