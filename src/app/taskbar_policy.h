#pragma once

#include "app/layer.h"

#include <QObject>

namespace nivola::app {

// The taskbar shows the program only while its main window is open: every other window of the
// program that the window manager lists (dialogs, floating windows) is kept out of the
// taskbar and the pager as it is shown. Installed once, on the application.
class TaskbarPolicy final : public QObject {
    Q_OBJECT
public:
    explicit TaskbarPolicy(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace nivola::app
