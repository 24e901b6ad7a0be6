/*
 * Makes one screen's cover out of either a snow layer or a plain window that paints the picture,
 * and treats the two alike from there on through one window pointer. Input is held in two steps: a
 * wish, set by holdInput and cleared by releaseInput, and the grab itself, tried when the wish is
 * made and again at each expose. An event filter on the window turns keys, buttons, wheel and
 * pointer movement into one signal and swallows them.
 */
#include "weather/saver_window.h"

#include "platform/render_surface.h"
#include "platform/screen_cover.h"
#include "platform/window_level.h"
#include "platform/window_levels.h"
#include "weather/layer.h"
#include "weather/saver_snow.h"

#include <QEvent>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>

namespace nivola::weather {

namespace {

// The cover without snow: the picture painted once, black where there is none.
class PictureWindow final : public QRasterWindow {
public:
    explicit PictureWindow(const QImage& picture)
        : m_picture(picture)
    {
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        // The black lies under the picture too, so a missing one still leaves the screen covered.
        painter.fillRect(QRect(QPoint(), size()), Qt::black);
        if (!m_picture.isNull())
            painter.drawImage(QRectF(QPointF(), QSizeF(size())), m_picture);
    }

private:
    QImage m_picture;
};

// What the snow draws over where there is no picture: a black screen, opaque, so that no
// compositor lets the desktop show through.
QImage blackPicture()
{
    QImage black(1, 1, QImage::Format_RGB32);
    black.fill(Qt::black);
    return black;
}

} // namespace

SaverWindow::SaverWindow(QScreen& screen, const QImage& picture, std::unique_ptr<SaverSnow> snow, WindowLevels& levels)
    : m_snow(std::move(snow))
{
    if (m_snow) {
        m_snow->setPicture(picture.isNull() ? blackPicture() : picture);
        m_window = &m_snow->layer();
    } else {
        m_plain = std::make_unique<PictureWindow>(picture);
        makeScreenCover(*m_plain, screen);
        m_window = m_plain.get();
    }
    levels.setLevel(*m_window, windowLevel::screenSaver);
    // The filter serves both kinds of window, so neither needs event handlers of its own for
    // input.
    m_window->installEventFilter(this);
}

SaverWindow::~SaverWindow()
{
    // Comes first because it still needs the window, which belongs to the snow when there is any.
    releaseInput();
    // The snow's thread stops before its window goes.
    m_snow.reset();
}

void SaverWindow::setOpacity(double opacity)
{
    m_window->setOpacity(opacity);
}

void SaverWindow::show()
{
    m_window->show();
}

void SaverWindow::holdInput()
{
    m_wantsInput = true;
    tryGrab();
}

void SaverWindow::releaseInput()
{
    // Cleared even when nothing is held; otherwise a later expose would grab the input after all.
    m_wantsInput = false;
    if (!m_holdsInput)
        return;
    m_holdsInput = false;
    // The full name is needed, since inside the class the plain one finds this method.
    nivola::platform::releaseInput(*m_window);
}

void SaverWindow::tryGrab()
{
    // May be called any number of times: a grab already held is not repeated, and a refused one
    // leaves `m_holdsInput` false for the next try.
    if (m_wantsInput && !m_holdsInput && m_window->isExposed())
        m_holdsInput = grabInput(*m_window);
}

bool SaverWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Expose:
        tryGrab();
        break;
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        Q_EMIT touched();
        return true; // goes nowhere
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace nivola::weather
