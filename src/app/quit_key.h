#pragma once

#include "app/layer.h"

#include <QObject>
#include <functional>

namespace nivola::app {

// Ctrl+Q quits the program from whichever of its windows has the keyboard: the tray menu, whose
// Quit row shows the key, and the windows and panels it opens. The row's own shortcut reaches
// no menu that stands on no window of the program. GUI thread.
class QuitKey final : public QObject {
    Q_OBJECT
public:
    // Watches every window of the application for the key.
    explicit QuitKey(std::function<void()> quit, QObject* parent = nullptr);
    ~QuitKey() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_quit;
};

} // namespace nivola::app
