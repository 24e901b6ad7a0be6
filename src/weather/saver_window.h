#pragma once

#include "weather/layer.h"

#include <QImage>
#include <QObject>
#include <memory>

class QScreen;
class QWindow;

namespace nivola::platform {
class WindowLevels;
} // namespace nivola::platform

namespace nivola::weather {

class SaverSnow;

// One screen's window of a screen-saver showing: a black cover over the whole screen, in front
// of everything, the program's own windows too, showing the picture; with snow, the snow's own
// GL window drawing the flakes over the picture in one frame, else a plain window painting the
// picture. Key presses and clicks reach it and go no further. GUI thread.
class SaverWindow final : public QObject {
    Q_OBJECT
public:
    // Covers `screen` with `picture` (Format_RGB32, the screen's pixels; black where null),
    // under `snow` when given, whose layer then is the window.
    SaverWindow(QScreen& screen, const QImage& picture, std::unique_ptr<SaverSnow> snow, WindowLevels& levels);
    ~SaverWindow() override;

    QWindow& window() const { return *m_window; }
    bool snowing() const { return bool(m_snow); }

    // Window opacity, which a compositor blends; 1 at first.
    void setOpacity(double opacity);
    void show();

    // Takes the keyboard and the pointer, now or as soon as the window system allows it, until
    // `releaseInput`.
    void holdInput();
    void releaseInput();

Q_SIGNALS:
    // A key, a button, the wheel or the pointer moved over the window.
    void touched();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tryGrab();

    std::unique_ptr<SaverSnow> m_snow;
    std::unique_ptr<QWindow> m_plain; // the window without snow
    QWindow* m_window = nullptr;
    bool m_wantsInput = false;
    bool m_holdsInput = false;
};

} // namespace nivola::weather
