#include "app/app_icon.h"
#include "app/key_names.h"
#include "app/nivola_app.h"
#include "kit/dark_palette.h"
#include "platform/defaults.h"
#include "platform/display_loss.h"
#include "platform/heap.h"
#include "platform/log.h"
#include "platform/single_instance.h"
#include "platform/software_renderer.h"
#include "platform/termination.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char* argv[])
{
    using nivola::app::appIcon;
    using nivola::app::KeyNames;
    using nivola::app::NivolaApp;
    using nivola::kit::darkPalette;
    using nivola::platform::Defaults;
    using nivola::platform::installLogHandler;
    using nivola::platform::limitHeapArenas;
    using nivola::platform::limitSoftwareRendererThreads;
    using nivola::platform::quitOnTerminationSignals;
    using nivola::platform::SingleInstance;

    limitHeapArenas();
    // Before anything opens the display for OpenGL.
    limitSoftwareRendererThreads();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Nivola"));
    QApplication::setApplicationVersion(QStringLiteral(NIVOLA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("nivola"));
    QApplication::setWindowIcon(appIcon());
    QApplication::setPalette(darkPalette(QApplication::palette()));
    // The program lives in the tray: closing its last window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    // Shortcuts shown as text (the tray's Quit) name their keys in the interface language.
    KeyNames keyNames;
    QApplication::installTranslator(&keyNames);
    installLogHandler();

    SingleInstance instance;
    switch (instance.claim(QApplication::arguments())) {
    case SingleInstance::Claim::first:
        break;
    case SingleInstance::Claim::handedOver:
        return 0;
    case SingleInstance::Claim::failed:
        return 1;
    case SingleInstance::Claim::lockUnusable:
        // Launched from a menu or at login, nobody would read the log.
        QMessageBox::critical(nullptr, QStringLiteral("Nivola cannot start"), instance.problem());
        return 1;
    }
    // A quit the GUI thread is too busy to begin still leaves the settings saved.
    quitOnTerminationSignals(app, [&settings = Defaults::standard()] { settings.saveFromAnyThread(); });
    nivola::platform::DisplayLoss::watch(app);

    NivolaApp nivola(NivolaApp::programServices());
    QObject::connect(&instance, &SingleInstance::launched, &nivola, &NivolaApp::relaunched);
    nivola.launch();

    return QApplication::exec();
}
