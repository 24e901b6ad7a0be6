// A small program that the termination tests run: it claims the single instance and keeps its
// settings in the folder it is given, as the program does, then either runs its event loop
// ("idle") or, with a setting changed and not yet saved, keeps its GUI thread busy for good
// ("busy"). It says "ready" once it is either.

#include "platform/defaults.h"
#include "platform/layer.h"
#include "platform/single_instance.h"
#include "platform/termination.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>
#include <QTimer>
#include <cstdio>

int main(int argc, char* argv[])
{
    using namespace nivola::platform;

    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: termination_child <folder> idle|busy\n");
        return 2;
    }
    const QString& folder = arguments[1];
    SingleInstance instance(folder);
    if (instance.claim(arguments) != SingleInstance::Claim::first)
        return 3;
    Defaults settings(QDir(folder).filePath(QStringLiteral("defaults.json")));
    quitOnTerminationSignals(app, [&settings] { settings.saveFromAnyThread(); });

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
