#pragma once

#include "app/app_delegate.h"
#include "app/main_window_scene.h"
#include "app/menu_actions.h"
#include "app/taskbar_policy.h"

#include <QObject>
#include <memory>

namespace nivola {

class StatusItem;

// The program: its delegate, made first, and its two scenes, the main window and the tray icon
// with its menu. A second launch of the program reaches the running one here.
class NivolaApp final : public QObject {
    Q_OBJECT
public:
    explicit NivolaApp(AppDelegate::Services services, QObject* parent = nullptr);
    ~NivolaApp() override;

    AppDelegate& delegate() { return m_delegate; }
    MainWindowScene& mainWindow() { return m_mainWindow; }
    // What the tray menu's items call; the parts behind them fill their actions.
    MenuActions& menuActions() { return m_actions; }
    StatusItem* statusItem() const { return m_statusItem.get(); }

    // Shows the tray icon, runs the delegate's launch and shows the main window, unless this
    // is a quiet start, which leaves it closed.
    void launch();
    // Opens the main window and brings it forward.
    void openMainWindow();

public Q_SLOTS:
    // Another launch of the program was started with `arguments` and stepped aside.
    void relaunched(const QStringList& arguments);

private:
    AppDelegate m_delegate;
    MainWindowScene m_mainWindow;
    MenuActions m_actions;
    TaskbarPolicy m_taskbar;
    std::unique_ptr<StatusItem> m_statusItem;
};

} // namespace nivola
