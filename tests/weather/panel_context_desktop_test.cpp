#include "platform/render_surface.h"
#include "support/wait.h"
#include "weather/panel_context.h"
#include "weather/snow_renderer.h"

#include <QOpenGLContext>
#include <gtest/gtest.h>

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

    RenderSurface m_surface{false};
};

TEST_F(PanelContextDesktop, RepaintsWhatAFrameAndTheOneBeforeDrawAndEverythingWhenThatIsUnknown)
{
    PanelContext panel(m_surface, SnowRenderer::shared()->device());
    ASSERT_TRUE(panel.makeCurrent());
    EXPECT_TRUE(QOpenGLContext::areSharing(&panel.context(), SnowRenderer::shared()->device()));
    const QRegion a(10, 10, 100, 20);
    const QRegion b(300, 40, 50, 10);
    struct Step {
        std::optional<QRegion> area;
        QRegion repaint;
        const char* what;
    };
    const Step steps[] = {
        {a, whole, "the first frame"},
        {b, a | b, "the snow moved"},
        {b, b, "the snow stayed"},
        {std::nullopt, whole, "a frame that may draw anywhere"},
        {a, whole, "the frame after one that may have drawn anywhere"},
        {QRegion(), a, "the snow went: what showed is cleared"},
        {QRegion(), QRegion(), "nothing shows"},
    };
    for (const Step& step : steps) {
        const QRegion repaint = panel.repaint(step.area);
        EXPECT_EQ(repaint, step.repaint) << step.what;
        panel.show(repaint);
    }
    panel.swap();
    EXPECT_EQ(panel.repaint(a), whole) << "after a frame swapped whole";

    // Mapped again, the window has lost what it showed.
    panel.repaint(a);
    m_surface.hide();
    ASSERT_TRUE(test::waitUntil([&] { return !m_surface.exposedNow(); }));
    m_surface.show();
    ASSERT_TRUE(test::waitUntil([&] { return m_surface.exposedNow(); }));
    EXPECT_EQ(panel.repaint(a), whole) << "shown again";
    EXPECT_EQ(panel.repaint(a), a);
}

} // namespace
} // namespace nivola
