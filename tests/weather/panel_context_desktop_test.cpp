#include "platform/render_surface.h"
#include "platform/x11/connection.h"
#include "support/wait.h"
#include "weather/panel_context.h"
#include "weather/snow_renderer.h"

#include <QOpenGLContext>
#include <gtest/gtest.h>
#include <xcb/shape.h>

namespace nivola {
namespace {

const QRegion whole(0, 0, 1920, 1080);

// A panel's context on a real panel of the session, driven from the test's thread.
class PanelContextDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(SnowRenderer::shared(), nullptr);
        m_surface.makePanel(QRect(0, 0, 1920, 1080));
        m_surface.show();
        ASSERT_TRUE(test::waitUntil([&] { return m_surface.exposedNow(); }));
    }
    void TearDown() override
    {
        if (QOpenGLContext* current = QOpenGLContext::currentContext())
            current->doneCurrent();
    }

    // The window's bounding shape, pixels, origin at the top left.
    QRegion shape()
    {
        xcb_connection_t* c = x11::connection();
        xcb_flush(c);
        x11::Reply<xcb_shape_get_rectangles_reply_t> reply(xcb_shape_get_rectangles_reply(
            c, xcb_shape_get_rectangles(c, xcb_window_t(m_surface.winId()), XCB_SHAPE_SK_BOUNDING), nullptr));
        QRegion region;
        if (!reply)
            return region;
        const xcb_rectangle_t* rects = xcb_shape_get_rectangles_rectangles(reply.get());
        for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply.get()); ++i)
            region += QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
        return region;
    }

    RenderSurface m_surface{false};
};

TEST_F(PanelContextDesktop, KeepsTheFrameShownInPartsUntilASwapAnExposureOrANewSize)
{
    PanelContext panel(m_surface, SnowRenderer::shared()->device());
    ASSERT_TRUE(panel.makeCurrent());
    EXPECT_TRUE(QOpenGLContext::areSharing(&panel.context(), SnowRenderer::shared()->device()));
    ASSERT_TRUE(panel.canShowParts()) << "Mesa's software driver shows parts of frames";
    EXPECT_EQ(panel.whole(), whole);
    EXPECT_FALSE(panel.keepsFrame()) << "before any frame";

    panel.show(whole);
    EXPECT_TRUE(panel.keepsFrame());
    EXPECT_EQ(shape(), whole) << "a frame that may draw anywhere shows all the window";
    panel.show(QRegion(10, 10, 100, 20), QRegion(0, 0, 400, 300));
    EXPECT_TRUE(panel.keepsFrame()) << "shown in parts";
    EXPECT_EQ(shape(), QRegion(0, 776, 400, 304)) << "what the frame draws into, grown to a grid of 8 pixels";
    panel.show(QRegion(), QRegion(0, 2, 400, 300));
    EXPECT_EQ(shape(), QRegion(0, 776, 400, 304)) << "the same, within the grid";
    panel.show(QRegion(), QRegion());
    EXPECT_EQ(shape(), QRegion()) << "a frame drawing nothing shows nothing";
    panel.swap();
    EXPECT_FALSE(panel.keepsFrame()) << "after a swap";

    // Mapped again, the window has lost what it showed.
    panel.show(whole);
    m_surface.hide();
    ASSERT_TRUE(test::waitUntil([&] { return !m_surface.exposedNow(); }));
    m_surface.show();
    ASSERT_TRUE(test::waitUntil([&] { return m_surface.exposedNow(); }));
    EXPECT_FALSE(panel.keepsFrame()) << "shown again";

    panel.show(whole);
    m_surface.resize(800, 600);
    ASSERT_TRUE(test::waitUntil([&] { return m_surface.pixelsNow() == QSize(800, 600); }));
    EXPECT_FALSE(panel.keepsFrame()) << "resized";
}

} // namespace
} // namespace nivola
