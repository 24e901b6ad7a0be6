/*
 * Puts figure windows on a real X display and checks them from outside: by the stacking order, the
 * pixels of screen grabs, the clicks that reach a terminal and the shapes the server reports. The
 * fixture places each figure, a window with a red square and the control for its level, regions
 * and opacity, over a white terminal of the session. Fades follow a clock the test advances, but
 * the server, window manager and compositor answer in their own time, so most of their effects are
 * waited for.
 */
#include "platform/figure_levels.h"
#include "platform/figure_window_control.h"
#include "platform/layer.h"
#include "platform/x11/connection.h"
#include "platform/x11/desktop_watch.h"
#include "platform/x11/x11_compositor.h"
#include "platform/x11/x11_window_levels.h"
#include "root_windows.h"
#include "support/manual_clock.h"
#include "support/wait.h"
#include "support/x11_tools.h"

#include <QPainter>
#include <QRasterWindow>
#include <gtest/gtest.h>
#include <xcb/shape.h>

namespace nivola::platform {
namespace {

using namespace Qt::StringLiterals;

// A figure that draws a red square in the middle of its clear window and counts the presses it gets.
class Square final : public QRasterWindow {
public:
    // Covers the pixels 50 to 149 both ways, so its centre is (99, 99). The tests use (20, 100) as
    // a point of the window that stays clear.
    static constexpr QRect drawn{50, 50, 100, 100};
    int presses = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Source mode replaces the pixels together with their alpha. Blended in the default mode,
        // the transparent fill would change nothing and old content would stay.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(QRect(QPoint(), size()), Qt::transparent);
        painter.fillRect(drawn, Qt::red);
    }
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// A window with its control. Members are destroyed in reverse order, so the control goes before
// the window it was built on.
struct Figure {
    Square window;
    std::unique_ptr<FigureWindowControl> control;
    // Asking for the id makes the native window if there is none yet.
    xcb_window_t id() { return xcb_window_t(window.winId()); }
};

// Leaves some room for rounding, but red blended with the white terminal fails, because its green
// and blue rise.
bool showsRed(const QColor& c)
{
    return c.red() > 230 && c.green() < 30 && c.blue() < 30;
}

// Waits until the server has done everything asked of it on `c` so far.
void roundTrip(xcb_connection_t* c)
{
    // The server handles the requests of one connection in order, so the answer to this cheap
    // question comes only after all earlier ones were carried out.
    const x11::Reply<xcb_get_input_focus_reply_t> focus(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// Tells whether the window and all its ancestors are mapped. A client whose frame is unmapped is
// not viewable, even if it is mapped itself. Without an answer the result is false.
bool viewable(xcb_window_t window)
{
    xcb_connection_t* c = x11::connection();
    x11::Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

// The rectangles of a window's `kind` shape, in its own pixels.
std::vector<QRect> shape(xcb_window_t window, xcb_shape_kind_t kind)
{
    xcb_connection_t* c = x11::connection();
    x11::Reply<xcb_shape_get_rectangles_reply_t> reply(
        xcb_shape_get_rectangles_reply(c, xcb_shape_get_rectangles(c, window, kind), nullptr));
    std::vector<QRect> rectangles;
    if (!reply)
        return rectangles;
    // Points into the memory of `reply`, which must live until the rectangles are copied.
    const xcb_rectangle_t* r = xcb_shape_get_rectangles_rectangles(reply.get());
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply.get()); ++i)
        rectangles.emplace_back(r[i].x, r[i].y, r[i].width, r[i].height);
    return rectangles;
}

// Opens the display once for each test and builds the levels and the compositor on that watch.
// They are declared after it, and so are destroyed before it.
class FigureWindowDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test's body from running, so the tests can use the watch
        // and the terminals without checking them.
        ASSERT_TRUE(m_watch) << "no X display";
        m_levels = std::make_unique<x11::X11WindowLevels>(*m_watch);
        m_compositor = std::make_unique<x11::X11Compositor>(*m_watch);
        const auto terminals = test::sessionTerminals();
        ASSERT_TRUE(terminals) << "the session's xterms are missing";
        m_one = terminals->one;
        m_two = terminals->two;
        m_terminal = test::rootGeometry(m_one);
        ASSERT_FALSE(m_terminal.isEmpty());
    }

    // A 200-pixel figure over the middle of the first terminal, at `level`, shown.
    std::unique_ptr<Figure> figure(int level)
    {
        auto figure = std::make_unique<Figure>();
        figure->control = std::make_unique<FigureWindowControl>(figure->window, *m_levels, *m_compositor, m_clock);
        // Half of the 200 pixels is taken off the terminal's centre, so the red square lies around
        // that centre. Place, level and drawn region are all set before the window is first shown.
        figure->window.setGeometry(QRect(m_terminal.center() - QPoint(100, 100), QSize(200, 200)));
        figure->control->setLevel(level);
        figure->control->setDrawnRegion(Square::drawn);
        figure->window.show();
        return figure;
    }

    // A point of the figure's window on the screen.
    QPoint at(Figure& figure, QPoint inside) const { return figure.window.position() + inside; }

    test::ManualClock m_clock;
    std::unique_ptr<x11::DesktopWatch> m_watch = x11::DesktopWatch::open();
    std::unique_ptr<x11::X11WindowLevels> m_levels;
    std::unique_ptr<x11::X11Compositor> m_compositor;
    xcb_window_t m_one = 0, m_two = 0;
    QRect m_terminal;
};

TEST_F(FigureWindowDesktop, StandsInFrontOfRaisedWindowsOrBehindAllOfThem)
{
    const auto thing = figure(figureLevel::deskThing(false));
    // The card stands beside the thing's square, so that what shows there is the thing's alone.
    const auto card = figure(figureLevel::card);
    // The offset is 149 + 1 = 150. In the thing's pixels the card's window begins at 150, just
    // past the square, and the card's own square covers 200 to 299, beyond the thing's window.
    card->window.setPosition(card->window.position() + QPoint(Square::drawn.right() + 1, 0));
    const QPoint thingMiddle = at(*thing, Square::drawn.center());
    const QPoint cardMiddle = at(*card, Square::drawn.center());
    ASSERT_TRUE(m_terminal.contains(cardMiddle));
    // A window manager may put a client inside a frame of its own. The stacking order is then that
    // of the frames, so they are what the figures are compared with.
    const xcb_window_t frameOne = test::topLevelOf(m_one);
    const xcb_window_t plank = test::topLevelOf(*test::clientNamed(u"plank"_s));
    auto inFront = [&] {
        const int index = test::stackingIndex(thing->id());
        // A higher index is nearer the front. The thing must stand above the terminal and the
        // plank window, with the card above the thing.
        return index > test::stackingIndex(frameOne) && index > test::stackingIndex(plank)
            && test::stackingIndex(card->id()) > index;
    };
    auto shown = [&](bool thingShows) {
        const QImage screen = test::grabScreen();
        // The thing's middle is red when it shows and the terminal's white when it is covered. The
        // card must be red in both cases.
        const QColor expected = screen.pixelColor(thingMiddle);
        return (thingShows ? showsRed(expected) : test::isTerminalWhite(expected))
            && showsRed(screen.pixelColor(cardMiddle));
    };
    ASSERT_TRUE(test::waitUntil(inFront));
    // Activating the terminal brings it forward, which is what could put it over a figure that is
    // only stacked once.
    ASSERT_TRUE(test::activate(m_one));
    EXPECT_TRUE(test::waitUntil(inFront)) << "the raised terminal covers the figure";
    EXPECT_TRUE(test::waitUntil([&] { return shown(true); }));

    thing->control->setLevel(figureLevel::deskThing(true));
    auto behind = [&] {
        const int index = test::stackingIndex(thing->id());
        // The lower bound matters: a negative index would otherwise pass as being behind
        // everything.
        return index >= 0 && index < test::stackingIndex(frameOne)
            && index < test::stackingIndex(test::topLevelOf(m_two)) && test::stackingIndex(card->id()) > index;
    };
    EXPECT_TRUE(test::waitUntil(behind));
    // Both terminals are raised in turn. The first comes last because the figure lies over it, and
    // the grab below needs its white at that place.
    ASSERT_TRUE(test::activate(m_two));
    ASSERT_TRUE(test::activate(m_one));
    EXPECT_TRUE(test::waitUntil(behind)) << "after the terminals were raised";
    EXPECT_TRUE(test::waitUntil([&] { return shown(false); }))
        << "the screen shows " << qPrintable(test::grabScreen().pixelColor(thingMiddle).name()) << " at the figure";
}

TEST_F(FigureWindowDesktop, TakesClicksOnlyInItsInputRegionAndNoneOnceFadedOut)
{
    const auto thing = figure(figureLevel::front);
    // The input region is the square alone, so the server hands a click on the clear part to the
    // window beneath.
    thing->control->setInputRegion(Square::drawn);
    const QPoint inside = at(*thing, Square::drawn.center());
    ASSERT_TRUE(test::waitUntil([&] { return showsRed(test::grabScreen().pixelColor(inside)); }));

    // The second terminal is made active first. A click that falls through to the first one then
    // shows as a change of the active window.
    ASSERT_TRUE(test::activate(m_two));
    test::click(inside);
    EXPECT_TRUE(test::waitUntil([&] { return thing->window.presses == 1; }));
    EXPECT_EQ(test::activeWindow(), m_two) << "the terminal below the figure took the click";
    // The point has x = 20, left of the square that begins at 50, so the click belongs to the
    // terminal.
    test::click(at(*thing, {20, 100}));
    EXPECT_TRUE(test::waitUntil([&] { return test::activeWindow() == m_one; })) << "the click beside it was lost";

    // Half way through the fade the compositor blends the red with the terminal's white.
    thing->control->fadeTo(0, 0.4);
    m_clock.advance(0.2);
    // At opacity 0.5 the red channel stays at 255, as red and white both have it full, while green
    // rises from 0 to about 255 * 0.5 = 128. The range from 100 to 160 allows for rounding and for
    // a frame shown slightly off.
    EXPECT_TRUE(test::waitUntil([&] {
        const QColor c = test::grabScreen().pixelColor(inside);
        return c.red() > 230 && c.green() > 100 && c.green() < 160;
    })) << "screen shows "
        << qPrintable(test::grabScreen().pixelColor(inside).name());
    // The click before left the first terminal active. Without this step the wait below would
    // succeed at once and prove nothing.
    ASSERT_TRUE(test::activate(m_two));
    test::click(inside);
    EXPECT_TRUE(test::waitUntil([&] { return test::activeWindow() == m_one; })) << "a fading figure took the click";
    // Brings the fade to its full 0.4, so the figure is gone and the terminal's white shows in its
    // place.
    m_clock.advance(0.2);
    EXPECT_EQ(thing->control->opacity(), 0.0);
    EXPECT_TRUE(test::waitUntil([&] { return test::isTerminalWhite(test::grabScreen().pixelColor(inside)); }));
    EXPECT_EQ(thing->window.presses, 1);
}

TEST_F(FigureWindowDesktop, SetsItsInputRegionOnTheWindowOnlyWhenItChanges)
{
    const auto thing = figure(figureLevel::front);
    thing->control->setInputRegion(Square::drawn);
    const xcb_window_t window = thing->id();
    // The comparison is with one exact rectangle, and waiting for it keeps this first setting out
    // of the count below.
    ASSERT_TRUE(test::waitUntil([&] { return shape(window, XCB_SHAPE_SK_INPUT) == std::vector{Square::drawn}; }));

    // The shape extension tells every client that asks of each shape set on the window.
    std::optional<x11::PrivateConnection> watcher = x11::openPrivateConnection("shape changes");
    ASSERT_TRUE(watcher);
    xcb_connection_t* w = watcher->connection.get();
    // The server gives an extension its event numbers when it is loaded, so the type is found as
    // the extension's first number plus the event's offset.
    const uint8_t shapeNotify = xcb_get_extension_data(w, &xcb_shape_id)->first_event + XCB_SHAPE_NOTIFY;
    xcb_shape_select_input(w, window, 1);
    // The selection must be in force before the region is set again, or a change could pass
    // without an event.
    roundTrip(w);
    auto inputShapesSet = [&] {
        // What the application asked is done, and the events it made have come in.
        roundTrip(x11::connection());
        // This must come second. The events of the application's requests are sent to `w` ahead of
        // this answer, so once it is here the polling below finds them all.
        roundTrip(w);
        int count = 0;
        // Polling returns null when nothing is queued. The loop empties the queue, so the next
        // call counts from zero, and each event is freed as the caller owns it.
        while (xcb_generic_event_t* event = xcb_poll_for_event(w)) {
            // The top bit marks events sent by another client and is masked off before the types
            // are compared.
            if ((event->response_type & ~0x80) == shapeNotify
                && reinterpret_cast<xcb_shape_notify_event_t*>(event)->shape_kind == XCB_SHAPE_SK_INPUT)
                ++count;
            std::free(event);
        }
        return count;
    };

    for (int frame = 0; frame < 30; ++frame)
        thing->control->setInputRegion(Square::drawn);
    EXPECT_EQ(inputShapesSet(), 0);
    // Two equal calls after a change must reach the server as one.
    thing->control->setInputRegion(QRegion(0, 0, 40, 40));
    thing->control->setInputRegion(QRegion(0, 0, 40, 40));
    EXPECT_EQ(inputShapesSet(), 1);
    // The events were selected on this very window, so a new one would have made the counts above
    // meaningless.
    EXPECT_EQ(thing->id(), window) << "the window was made anew";
    EXPECT_EQ(shape(window, XCB_SHAPE_SK_INPUT), std::vector{QRect(0, 0, 40, 40)});
}

TEST_F(FigureWindowDesktop, StaysShownOnEveryWorkspace)
{
    const auto thing = figure(figureLevel::front);
    const QPoint middle = at(*thing, Square::drawn.center());
    ASSERT_TRUE(test::waitUntil([&] { return showsRed(test::grabScreen().pixelColor(middle)); }));
    ASSERT_EQ(m_watch->currentDesktop(), 0u);

    const bool switched = test::runTool(u"wmctrl"_s, {u"-s"_s, u"1"_s}) == 0
        && test::waitUntil([&] { return m_watch->currentDesktop() == 1u; });
    // The outcomes are kept in variables and judged only after the first workspace is back. A
    // failed assertion returns at once and would leave the tests that follow on the wrong
    // workspace.
    const bool terminalHidden = test::waitUntil([&] { return !viewable(test::topLevelOf(m_one)); });
    // With the terminal hidden, red at the middle can come only from the figure, which has to be
    // mapped here too.
    const bool shown
        = viewable(thing->id()) && test::waitUntil([&] { return showsRed(test::grabScreen().pixelColor(middle)); });
    test::runTool(u"wmctrl"_s, {u"-s"_s, u"0"_s});
    ASSERT_TRUE(test::waitUntil([&] { return m_watch->currentDesktop() == 0u; }));
    ASSERT_TRUE(switched);
    EXPECT_TRUE(terminalHidden) << "the terminal of the first workspace still shows";
    EXPECT_TRUE(shown);
}

TEST_F(FigureWindowDesktop, WithoutACompositorShowsOnlyWhatItDraws)
{
    const auto thing = figure(figureLevel::front);
    const QPoint drawn = at(*thing, Square::drawn.center());
    const QPoint clear = at(*thing, {20, 100});
    ASSERT_TRUE(test::waitUntil([&] { return showsRed(test::grabScreen().pixelColor(drawn)); }));
    // With a compositor the window keeps its full shape, and the clear pixels are blended by their
    // alpha.
    const std::vector wholeWindow{QRect(0, 0, 200, 200)};
    EXPECT_EQ(shape(thing->id(), XCB_SHAPE_SK_BOUNDING), wholeWindow);
    {
        // Lives until the end of the block, after which the test waits for a compositor to be
        // active again.
        const test::CompositorStopped stopped;
        ASSERT_TRUE(stopped.stopped());
        // The shape is read without a wait below, so the control's compositor must first have
        // noticed the change.
        ASSERT_TRUE(test::waitUntil([&] { return !m_compositor->active(); }));
        EXPECT_EQ(shape(thing->id(), XCB_SHAPE_SK_BOUNDING), std::vector{Square::drawn});
        EXPECT_TRUE(test::waitUntil([&] {
            const QImage screen = test::grabScreen();
            return showsRed(screen.pixelColor(drawn)) && test::isTerminalWhite(screen.pixelColor(clear));
        })) << "beside the square the screen shows "
            << qPrintable(test::grabScreen().pixelColor(clear).name());

        // The window's opacity means nothing without a compositor: faded out, it is cut away.
        thing->control->fadeTo(0, 0);
        // An empty bounding shape leaves no pixel of the window on the screen, though it is still
        // mapped.
        EXPECT_TRUE(shape(thing->id(), XCB_SHAPE_SK_BOUNDING).empty());
        EXPECT_TRUE(test::waitUntil([&] { return test::isTerminalWhite(test::grabScreen().pixelColor(drawn)); }));
        // Full opacity comes back while there is still no compositor, so the whole shape checked
        // at the end is that of a visible figure.
        thing->control->fadeTo(1, 0);
    }
    ASSERT_TRUE(test::waitUntil([&] { return m_compositor->active(); }, 10000));
    EXPECT_EQ(shape(thing->id(), XCB_SHAPE_SK_BOUNDING), wholeWindow);
}

} // namespace
} // namespace nivola::platform
