#include "game/glacivar.h"
#include "platform/x11/connection.h"

#include "game/layer.h"
#include "glacivar_fixture.h"
#include "support/wait.h"
#include "support/x11_tools.h"

#include <QCoreApplication>
#include <QPainter>
#include <cstring>
#include <gtest/gtest.h>

namespace nivola::game {
namespace {

// A plain red patch, standing for what may lie over the scene (an online match's chat).
class Patch final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* /*event*/) override { QPainter(this).fillRect(rect(), Qt::red); }
};

// Counts the events of one type an object is sent.
class EventCount final : public QObject {
public:
    EventCount(QEvent::Type type, int& count)
        : m_type(type)
        , m_count(count)
    {
    }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        m_count += event->type() == m_type ? 1 : 0;
        return false;
    }

private:
    QEvent::Type m_type;
    int& m_count;
};

class GlacivarDesktopTest : public GlacivarTest {
protected:
    // Units of every kind on the lane, the window in sight.
    void startPlaying()
    {
        world.clock.advance(Glacivar::slideInTime + 0.05);
        strip.scene().match().army(GameSide::santa).gold = 5000;
        for (const UnitKind kind : allUnitKinds)
            strip.scene().orderUnit(kind);
        ASSERT_TRUE(test::waitUntil([&] { return panel().windowHandle()->isExposed(); }));
    }

    // The window's own pixels, as the X server keeps them.
    QImage shown()
    {
        const QSize size = panel().picture().size();
        xcb_connection_t* c = x11::connection();
        const x11::Reply<xcb_get_image_reply_t> reply(xcb_get_image_reply(c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, xcb_window_t(panel().windowHandle()->winId()), 0, 0,
                std::uint16_t(size.width()), std::uint16_t(size.height()), ~0U),
            nullptr));
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        const auto bytes = std::size_t(image.sizeInBytes());
        if (!reply || std::size_t(xcb_get_image_data_length(reply.get())) < bytes)
            return {};
        std::memcpy(image.bits(), xcb_get_image_data(reply.get()), bytes);
        return image;
    }

    GamePanel& panel() { return strip.panel(); }
};

// Through the memory the program shares with the X server, the window is given only the parts of
// the picture that changed each frame, without Qt painting the window again; put together they
// must give the whole picture.
TEST_F(GlacivarDesktopTest, TheWindowShowsTheWholePictureFrameAfterFrame)
{
    startPlaying();
    play(1);
    int paints = 0;
    EventCount counter(QEvent::Paint, paints);
    panel().installEventFilter(&counter);
    play(3);
    EXPECT_EQ(paints, 0) << "the frames went through Qt's repaint";
    for (int frame = 0; frame < 6; ++frame) {
        play(0.25);
        // The server takes the frames in its own time, from a connection of their own.
        const auto whole = [&] {
            const QImage window = shown();
            return !window.isNull() && differingPixels(window, panel().picture()) == 0;
        };
        EXPECT_TRUE(test::waitUntil(whole, 5000)) << "frame " << frame;
    }
}

// Where a widget lies over the scene, the units walking below it are not drawn over it: Qt paints
// the changes with the widget on top, and the rest of the window is still the picture.
TEST_F(GlacivarDesktopTest, AWidgetOverTheSceneStaysOnTopOfTheUnitsWalkingBelow)
{
    startPlaying();
    play(1);
    // Over the lane in front of the santas' igloo, where their units walk out.
    const QRect over(150, 200, 260, 144);
    auto* patch = new Patch(&panel());
    patch->setGeometry(over);
    patch->show();
    const qreal ratio = panel().devicePixelRatioF();
    const QRect pixels(over.topLeft() * ratio, over.size() * ratio);
    const QImage before = panel().picture().copy(pixels);
    const auto asDrawn = [&] {
        const QImage window = shown();
        if (window.isNull() || differingPixels(window, panel().picture(), pixels) > 0)
            return false;
        for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
            for (int x = pixels.left(); x <= pixels.right(); ++x) {
                if (window.pixel(x, y) != qRgb(255, 0, 0))
                    return false;
            }
        }
        return true;
    };
    bool walkedBelow = false;
    for (int frame = 0; frame < 6; ++frame) {
        play(0.25);
        EXPECT_TRUE(test::waitUntil(asDrawn, 5000)) << "frame " << frame;
        walkedBelow = walkedBelow || differingPixels(panel().picture().copy(pixels), before) > 0;
    }
    EXPECT_TRUE(walkedBelow) << "the lane below the widget never changed";
}

// Frames that went to the window past Qt leave Qt's own copy of it out of date: when the
// compositor goes, the window is exposed and painted whole from the picture, not from that copy.
TEST_F(GlacivarDesktopTest, WhenTheCompositorGoesTheWindowIsPaintedWholeFromThePicture)
{
    startPlaying();
    play(4);
    int exposures = 0;
    EventCount counter(QEvent::Expose, exposures);
    panel().windowHandle()->installEventFilter(&counter);
    const test::CompositorStopped stopped;
    ASSERT_TRUE(stopped.stopped());
    compositor.set(false);
    // Without a compositor the frames cut the window to what they draw, which exposes it.
    ASSERT_TRUE(test::waitUntil(
        [&] {
            play(1.0 / 60);
            return exposures > 0;
        },
        5000))
        << "the window was not exposed";
    play(0.05);
    // Without a compositor only what the scene draws shows.
    const qreal ratio = panel().devicePixelRatioF();
    QRegion drawn;
    for (const QRect& points : panel().drawnArea())
        drawn += QRect(points.topLeft() * ratio, points.size() * ratio);
    const auto whole = [&] {
        const QImage window = shown();
        if (window.isNull())
            return false;
        const QImage& picture = panel().picture();
        for (const QRect& rect : drawn) {
            if (differingPixels(window.copy(rect), picture.copy(rect)) > 0)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(test::waitUntil(whole, 5000));
}

} // namespace
} // namespace nivola::game
