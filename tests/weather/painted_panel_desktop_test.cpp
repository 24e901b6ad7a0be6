#include "platform/render_surface.h"
#include "platform/x11/connection.h"
#include "support/wait.h"
#include "weather/falling.h"
#include "weather/layer.h"
#include "weather/painted_panel.h"
#include "weather/painted_squares.h"
#include "weather/panel_context.h"
#include "weather/snow_renderer.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace nivola::weather {
namespace {

constexpr QSize screenSize(1920, 1080);
constexpr std::uint32_t redWord = 0xffff0000;
constexpr std::uint32_t blueWord = 0xff0000ff;
constexpr std::uint32_t whiteWord = 0xffffffff;

// A weather whose pieces are white squares, wherever the test puts them, painted in turn.
class Square final : public PaintedPieces {
public:
    void setPiecesApart(bool /*apart*/) override { }
    void paintPieces(PixelWords target, PaintedSquares& painted) const override
    {
        for (const QRect& square : at) {
            painted.add(target, square);
            for (int y = square.top(); y <= square.bottom(); ++y)
                std::fill_n(
                    target.words + std::ptrdiff_t(y) * target.stride + square.left(), square.width(), whiteWord);
        }
    }
    std::vector<QRect> at;
};

class PaintedPanelDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(SnowRenderer::shared(), nullptr);
        m_surface.makePanel(QRect(QPoint(0, 0), screenSize));
        m_surface.show();
        ASSERT_TRUE(test::waitUntil([&] { return m_surface.exposedNow() && m_surface.nativeNow() != 0; }));
    }
    void TearDown() override
    {
        if (QOpenGLContext* current = QOpenGLContext::currentContext())
            current->doneCurrent();
    }

    // The window's own pixel at `point` (origin at the top left), 0xAARRGGBB.
    std::uint32_t pixel(QPoint point)
    {
        xcb_connection_t* c = x11::connection();
        x11::Reply<xcb_get_image_reply_t> reply(xcb_get_image_reply(c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_surface.nativeNow(), std::int16_t(point.x()),
                std::int16_t(point.y()), 1, 1, ~0U),
            nullptr));
        if (!reply || xcb_get_image_data_length(reply.get()) < 4)
            return 0;
        std::uint32_t word = 0;
        std::memcpy(&word, xcb_get_image_data(reply.get()), sizeof(word));
        return word;
    }
    // Fills `rect` of the back buffer (origin at the bottom left, as OpenGL counts).
    static void fill(QOpenGLFunctions& gl, const QRect& rect, float r, float b)
    {
        gl.glEnable(GL_SCISSOR_TEST);
        gl.glScissor(rect.x(), rect.y(), rect.width(), rect.height());
        gl.glClearColor(r, 0, b, 1);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        gl.glDisable(GL_SCISSOR_TEST);
    }

    RenderSurface m_surface{false};
};

// The frame shown is what OpenGL drew, read back where it changed and the right way up, with the
// pieces painted where they are now and nowhere they were.
TEST_F(PaintedPanelDesktop, ShowsWhatOpenGlDrewWithThePiecesWhereTheyAreNow)
{
    PanelContext panel(m_surface, SnowRenderer::shared()->device());
    ASSERT_TRUE(panel.makeCurrent());
    std::unique_ptr<PaintedPanel> painted = PaintedPanel::open(m_surface.nativeNow());
    ASSERT_NE(painted, nullptr) << "the session's X server shares memory";
    QOpenGLFunctions& gl = *panel.context().functions();
    Square square;

    // The first frame is read back and shown whole.
    fill(gl, QRect(QPoint(0, 0), screenSize), 1, 0);
    square.at = {QRect(100, 100, 10, 10)};
    ASSERT_TRUE(painted->show(gl, screenSize, std::nullopt, &square));
    painted->flush();
    EXPECT_TRUE(test::waitUntil([&] { return pixel({1900, 1000}) == redWord; }));
    EXPECT_EQ(pixel({105, 105}), whiteWord);

    // OpenGL changes a strip 40 pixels above the bottom and the square moves.
    const QRect strip(0, 40, 1920, 20); // rows 1020-1039 from the top
    fill(gl, strip, 0, 1);
    square.at = {QRect(300, 500, 10, 10), QRect(600, 600, 10, 10), QRect(605, 605, 10, 10)};
    ASSERT_TRUE(painted->show(gl, screenSize, QRegion(strip), &square));
    painted->flush();
    EXPECT_TRUE(test::waitUntil([&] { return pixel({305, 505}) == whiteWord; })) << "the square where it is now";
    EXPECT_EQ(pixel({105, 105}), redWord) << "what OpenGL drew, where the square was";
    EXPECT_EQ(pixel({960, 1030}), blueWord) << "the strip, the right way up";
    EXPECT_EQ(pixel({960, 45}), redWord) << "not upside down";
    EXPECT_EQ(pixel({607, 607}), whiteWord) << "where two squares overlap";

    // The squares move off: what OpenGL drew comes back under all of them, overlapping or not.
    square.at = {QRect(300, 500, 10, 10)};
    ASSERT_TRUE(painted->show(gl, screenSize, QRegion(), &square));
    painted->flush();
    EXPECT_TRUE(test::waitUntil([&] { return pixel({607, 607}) == redWord; })) << "where two squares overlapped";
    EXPECT_EQ(pixel({602, 602}), redWord);
    EXPECT_EQ(pixel({612, 612}), redWord);
    EXPECT_EQ(pixel({305, 505}), whiteWord);

    // A change OpenGL made but did not tell of is not read back: the frame shown keeps the old.
    fill(gl, QRect(1500, 500, 50, 50), 0, 1);
    ASSERT_TRUE(painted->show(gl, screenSize, QRegion(), &square));
    painted->flush();
    EXPECT_TRUE(test::waitUntil([&] { return pixel({305, 505}) == whiteWord; }));
    EXPECT_EQ(pixel({1520, 1080 - 520}), redWord);

    // A new size or exposure (none for changed) reads all of it again.
    ASSERT_TRUE(painted->show(gl, screenSize, std::nullopt, &square));
    painted->flush();
    EXPECT_TRUE(test::waitUntil([&] { return pixel({1520, 1080 - 520}) == blueWord; }));

    // Without pieces it shows what OpenGL drew, all of it at first, then only what changed.
    ASSERT_TRUE(painted->show(gl, screenSize, QRegion(), nullptr));
    painted->flush();
    EXPECT_TRUE(test::waitUntil([&] { return pixel({305, 505}) == redWord; })) << "no square";
    fill(gl, QRect(100, 100, 20, 20), 0, 1);
    fill(gl, QRect(1700, 100, 20, 20), 0, 1);
    ASSERT_TRUE(painted->show(gl, screenSize, QRegion(100, 100, 20, 20), nullptr));
    painted->flush();
    EXPECT_TRUE(test::waitUntil([&] { return pixel({110, 1080 - 110}) == blueWord; }));
    EXPECT_EQ(pixel({1710, 1080 - 110}), redWord) << "a change not told of";
}

} // namespace
} // namespace nivola::weather
