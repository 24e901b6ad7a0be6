#include "platform/render_surface.h"
#include "platform/x11/connection.h"
#include "support/wait.h"
#include "weather/falling.h"
#include "weather/frame_presenter.h"
#include "weather/layer.h"
#include "weather/panel_context.h"
#include "weather/snow_renderer.h"

#include <QOpenGLContext>
#include <gtest/gtest.h>
#include <xcb/shape.h>

namespace nivola::weather {
namespace {

constexpr QSize panelPixels(1920, 1080);
const QRegion wholePanel(0, 0, 1920, 1080);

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
    EXPECT_EQ(panel.whole(), wholePanel);
    EXPECT_FALSE(panel.keepsFrame()) << "before any frame";

    // Copied in parts, the window cut to what the frame draws into.
    const std::unique_ptr<FramePresenter> copies
        = FramePresenter::choose(panel, m_surface, {.drawsOver = true, .shaped = true});
    EXPECT_FALSE(copies->paintsPieces());
    copies->show({panelPixels, std::nullopt, std::nullopt});
    EXPECT_TRUE(panel.keepsFrame());
    EXPECT_EQ(shape(), wholePanel) << "a frame that may draw anywhere shows all the window";
    copies->show({panelPixels, QRegion(10, 10, 100, 20), QRegion(0, 0, 400, 300)});
    EXPECT_TRUE(copies->keepsFrame()) << "shown in parts";
    EXPECT_EQ(shape(), QRegion(0, 776, 400, 304)) << "what the frame draws into, grown to a grid of 8 pixels";
    copies->show({panelPixels, QRegion(), QRegion(0, 2, 400, 300)});
    EXPECT_EQ(shape(), QRegion(0, 776, 400, 304)) << "the same, within the grid";
    copies->show({panelPixels, QRegion(), QRegion()});
    EXPECT_EQ(shape(), QRegion()) << "a frame drawing nothing shows nothing";
    panel.swap();
    EXPECT_FALSE(panel.keepsFrame()) << "after a swap";

    // Mapped again, the window has lost what it showed.
    copies->show({panelPixels, std::nullopt, std::nullopt});
    m_surface.hide();
    ASSERT_TRUE(test::waitUntil([&] { return !m_surface.exposedNow(); }));
    m_surface.show();
    ASSERT_TRUE(test::waitUntil([&] { return m_surface.exposedNow(); }));
    EXPECT_FALSE(panel.keepsFrame()) << "shown again";

    copies->show({panelPixels, std::nullopt, std::nullopt});
    m_surface.resize(800, 600);
    ASSERT_TRUE(test::waitUntil([&] { return m_surface.pixelsNow() == QSize(800, 600); }));
    EXPECT_FALSE(panel.keepsFrame()) << "resized";
}

// A weather's pieces to paint, which the test never asks to paint.
class NoPieces final : public PaintedPieces {
public:
    void setPiecesApart(bool /*apart*/) override { }
    void paintPieces(PixelWords /*target*/, PaintedSquares& /*painted*/) const override { }
};

// Each panel's frames are swapped whole where its swaps pace the loop or the weather cannot draw
// over the frame before; otherwise shown in parts, and with the pieces painted in from the
// memory the session's X server shares where the driver draws in software.
TEST_F(PanelContextDesktop, ChoosesHowThePanelsFramesAreShown)
{
    PanelContext panel(m_surface, SnowRenderer::shared()->device());
    ASSERT_TRUE(panel.makeCurrent());
    NoPieces pieces;
    struct Case {
        const char* name = nullptr;
        FramePresenter::Panel panel;
        bool keeps = false; // the back buffer keeps the frame shown
        bool paints = false;
    };
    const Case cases[] = {
        {"swaps pace", {.swapsPace = true, .drawsOver = true, .software = false, .pieces = &pieces}, false, false},
        {"no drawing over", {.drawsOver = false, .software = true, .pieces = &pieces}, false, false},
        {"hardware", {.drawsOver = true, .software = false, .pieces = &pieces}, true, false},
        {"software, no pieces", {.drawsOver = true, .software = true}, true, false},
        {"software with pieces", {.drawsOver = true, .software = true, .pieces = &pieces}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<FramePresenter> presenter = FramePresenter::choose(panel, m_surface, c.panel);
        EXPECT_EQ(presenter->paintsPieces(), c.paints);
        presenter->show({panelPixels, std::nullopt, std::nullopt});
        presenter->flush();
        EXPECT_EQ(presenter->keepsFrame(), c.keeps);
        panel.swap();
    }
}

} // namespace
} // namespace nivola::weather
