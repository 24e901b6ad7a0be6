/*
 * Drives the Christmas news panel on a live X11 session with real pointer clicks, and judges it by
 * what the X server and screenshots report. Each test opens the panel through NewsOpener, waits
 * until the bubble has stopped moving, then clicks through the scene and compares window geometry,
 * stacking or pixels. The small helpers above the tests read the server's window tree or compare
 * images. Server, animation and painting all run at their own pace, so states are polled with
 * waitUntil before anything is measured. Each test keeps its defaults in its own temporary folder,
 * so the seen flag starts out unset.
 */
#include "desktop_fixtures.h"
#include "news/layer.h"

#include "app/news_pictures.h"
#include "core/attention_queue.h"
#include "news/christmas_news.h"
#include "news/christmas_news_view.h"
#include "news/kept_events.h"
#include "news/news_cards.h"
#include "news/news_cards_view.h"
#include "news/news_opener.h"
#include "platform/clock.h"
#include "platform/compositor.h"
#include "platform/defaults.h"
#include "platform/desktop.h"
#include "support/qt_printers.h"
#include "support/wait.h"
#include "support/x11_tools.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <gtest/gtest.h>
#include <span>
#include <xcb/xcb.h>

namespace nivola::news {
namespace {

using namespace Qt::StringLiterals;

// The middle of `widget` on the screen, in root pixels.
QPoint middleOf(const QWidget& widget)
{
    // Qt maps to logical points while the X server counts device pixels: at a ratio of 2 a centre
    // at 100,50 becomes 200,100.
    return widget.mapToGlobal(widget.rect().center()) * widget.devicePixelRatio();
}

// The window itself is asked first, then everything inside it, because a window manager may wrap a
// client in a frame that does not carry the client's class.
bool hasClass(xcb_window_t window, const QString& name)
{
    if (test::windowClass(window).contains(name, Qt::CaseInsensitive))
        return true;
    for (const xcb_window_t inner : test::descendants(window)) {
        if (test::windowClass(inner).contains(name, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The root's children on screen, from bottom to top.
std::vector<xcb_window_t> stacking()
{
    // A connection of its own for each call, closed before returning; with no name given, xcb
    // takes the display from the environment.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    std::vector<xcb_window_t> children;
    // The server lists children from the lowest to the topmost, so keeping its order is what lets
    // above() compare positions.
    if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr)) {
        const xcb_window_t* first = xcb_query_tree_children(tree);
        for (const xcb_window_t child : std::span(first, std::size_t(xcb_query_tree_children_length(tree)))) {
            // A child can be destroyed between the tree query and this one; its reply is then null
            // and the child is passed over.
            xcb_get_window_attributes_reply_t* attributes
                = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, child), nullptr);
            // Unmapped windows keep their place in the stack, so without this check a hidden
            // window could count as covering the panel.
            if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
                children.push_back(child);
            free(attributes); // NOLINT(cppcoreguidelines-no-malloc): xcb's reply
        }
        free(tree); // NOLINT(cppcoreguidelines-no-malloc): xcb's reply
    }
    xcb_disconnect(c);
    return children;
}

// Whether `panel` stands above every root child showing a window of class `name`.
bool above(xcb_window_t panel, const QString& name)
{
    const std::vector<xcb_window_t> order = stacking();
    const auto at = std::find(order.begin(), order.end(), panel);
    // The panel has to be a viewable child of the root itself; a window held inside a frame, or
    // not yet shown, gives false.
    if (at == order.end())
        return false;
    // Stays false when no window of that class is on screen, so a missing dock fails the check
    // instead of passing it for want of anything to compare.
    bool found = false;
    for (auto it = order.begin(); it != order.end(); ++it) {
        if (!hasClass(*it, name))
            continue;
        found = true;
        // A later place in the list is higher on screen. With xterm, plank, panel the panel is
        // last and passes; with xterm, panel, plank the dock comes after it and the answer is
        // false.
        if (it > at)
            return false;
    }
    return found;
}

// One panel goes through the whole visit: the question, a yes, three more cards and the press that
// closes it. The same X window id is followed throughout, so growing must resize that window and
// not replace it.
TEST(NewsDesktop, AsksOnThePrimaryScreensCornerAboveTheDockAndLeavesNoWindow)
{
    const std::unique_ptr<Desktop> desktop = Desktop::open(Clock::system());
    const auto terminals = test::sessionTerminals();
    ASSERT_TRUE(terminals);
    // The xterm is made active beforehand, so that a panel taking the focus would show up in the
    // activeWindow checks below.
    ASSERT_TRUE(test::activate(terminals->one));

    QTemporaryDir folder;
    Defaults defaults(folder.filePath(u"defaults.json"_s));
    KeptEvents events(defaults, Clock::system());
    AttentionQueue attention(Clock::system());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // With no card source given the panel shows its four Christmas cards, which is what the three
    // presses in the loop below count on.
    NewsOpener opener({
        .panel = {.defaults = defaults,
            .events = events,
            .figures = {desktop->levels(), desktop->compositor(), Clock::system()},
            .seenKey = u"seenNews-test"_s,
            .pointAtTray = {},
            .cards = {},
            .reduceMotion = {}},
        .attention = attention,
        .mainScreen = [screen] { return std::optional(screen); },
    });
    opener.show();
    ChristmasNews* panel = opener.current();
    ASSERT_NE(panel, nullptr);
    const qreal ratio = panel->devicePixelRatio();
    // QRect's right and bottom are the last pixels inside, hence the 1 added. On a 1920 by 1080
    // screen a panel of 322 by 210 lands at 1598,870, and the ratio then turns position and size
    // into root pixels.
    const auto cornered = [&](QSize size) {
        return QRect(
            QPoint(screen.right() + 1 - size.width(), screen.bottom() + 1 - size.height()) * ratio, size * ratio);
    };

    // Talking turns true as soon as the bubble comes up, while it may still be growing; the places
    // to click are only steady once the pop has ended.
    ASSERT_TRUE(test::waitUntil([&] { return panel->model().talking() && !panel->view().pop().moving(); }, patience));
    // The window it shows on, as the X server knows it once shown.
    const auto window = xcb_window_t(panel->windowHandle()->winId());
    // The asking size, taller only as far as the language's bubble needs.
    EXPECT_EQ(panel->width(), ChristmasNews::askingSize.width());
    EXPECT_EQ(test::rootGeometry(window), cornered(panel->size()));
    EXPECT_TRUE(above(window, u"plank"_s));
    EXPECT_TRUE(above(window, u"xterm"_s));
    EXPECT_EQ(test::activeWindow(), terminals->one) << "showing takes nothing from the xterm";

    // The empty corner above the bubble passes the pointer on.
    const QPoint emptyCorner = cornered(panel->size()).topLeft() + QPoint(4, 4);
    ASSERT_EQ(test::runTool(
                  u"xdotool"_s, {u"mousemove"_s, QString::number(emptyCorner.x()), QString::number(emptyCorner.y())}),
        0);
    // By its geometry the window does cover this spot, so finding another one under the pointer
    // shows that its input region leaves the corner out.
    EXPECT_TRUE(test::waitUntil([&] { return test::topWindowUnderPointer() != window; }, patience));
    ASSERT_TRUE(test::click(middleOf(panel->view().question())));
    // The counterpart of the check above: over the bubble the same query does find the panel, so
    // the mismatch was not just a wrong window id.
    EXPECT_TRUE(test::waitUntil([&] { return test::topWindowUnderPointer() == window; }, patience));

    ASSERT_TRUE(test::click(middleOf(panel->view().yesButton())));
    ASSERT_TRUE(test::waitUntil([&] { return panel->model().showing(); }, patience));
    // The model changes before the server has carried out the resize, so the geometry is polled
    // until the bottom right corner fits the new size.
    EXPECT_TRUE(test::waitUntil([&] { return test::rootGeometry(window) == cornered(panel->size()); }, patience));
    EXPECT_EQ(panel->width(), ChristmasNews::cardsSize.width());
    EXPECT_EQ(defaults.boolean(u"seenNews-test"_s), true);
    EXPECT_EQ(test::activeWindow(), terminals->one) << "a click takes nothing from the xterm";

    for (int card = 1; card <= 3; ++card) {
        // The button moves along with the popping card, so its middle is worked out only after the
        // card has come to rest.
        ASSERT_TRUE(test::waitUntil([&] { return !panel->view().pop().moving(); }, patience));
        ASSERT_TRUE(test::click(middleOf(panel->view().pager().nextButton())));
        // Cards count from 0: after the yes card 0 shows, and the three presses lead to 1, 2 and
        // 3, the last one.
        ASSERT_TRUE(test::waitUntil([&] { return panel->model().card() == card; }, patience));
    }
    EXPECT_EQ(panel->view().pager().nextButton().text(), u"Merry Christmas!"_s);
    ASSERT_TRUE(test::click(middleOf(panel->view().pager().nextButton())));
    // The last press only starts the walk out; the opener lets go of the panel once that is over.
    EXPECT_TRUE(test::waitUntil([&] { return opener.current() == nullptr; }, patience));
    const std::vector<xcb_window_t> left = stacking();
    // The panel is gone by now, so the id noted earlier is looked up among the windows still on
    // screen.
    EXPECT_EQ(std::find(left.begin(), left.end(), window), left.end());
}

// Without a compositor the panel shows its bubble and its snowman and nothing around them: above
// the snowman's head the desktop shows, not a black box.
TEST(NewsDesktop, WithoutACompositorTheSnowmansCornerShowsTheDesktopAroundIt)
{
    const std::unique_ptr<Desktop> desktop = Desktop::open(Clock::system());
    const test::CompositorStopped stopped;
    ASSERT_TRUE(stopped.stopped());
    // The panel chooses between popping and a plain cut-out by this flag, so it has to have turned
    // false before the opener runs.
    ASSERT_TRUE(test::waitUntil([&] { return !desktop->compositor().active(); }, patience));
    QTemporaryDir folder;
    Defaults defaults(folder.filePath(u"defaults.json"_s));
    KeptEvents events(defaults, Clock::system());
    AttentionQueue attention(Clock::system());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    NewsOpener opener({
        .panel = {.defaults = defaults,
            .events = events,
            .figures = {desktop->levels(), desktop->compositor(), Clock::system()},
            .seenKey = u"seenNews-test"_s,
            .pointAtTray = {},
            .cards = {},
            .reduceMotion = {}},
        .attention = attention,
        .mainScreen = [screen] { return std::optional(screen); },
    });
    opener.show();
    ChristmasNews* panel = opener.current();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return panel->model().talking() && !panel->view().pop().moving(); }, patience));
    const QRect shown = test::rootGeometry(xcb_window_t(panel->windowHandle()->winId()));
    // In root pixels, 45 left of the window's last column and 8 below its top. At a ratio of 1 a
    // panel of 322 by 210 at 1598,870 is probed at 1874,878.
    const QPoint aboveHead = shown.topRight() + QPoint(-45, 8);
    const auto notBlack = [](const QColor& colour) {
        // The brightest channel decides: 10,50,10 passes while pure black fails. The desktop
        // behind must itself be brighter than 40 of 255 at the probed spot.
        return std::max({colour.red(), colour.green(), colour.blue()}) > 40;
    };
    EXPECT_TRUE(test::waitUntil([&] { return notBlack(test::grabScreen().pixelColor(aboveHead)); }, patience))
        << "above the snowman: " << qPrintable(test::grabScreen().pixelColor(aboveHead).name());
    EXPECT_TRUE(notBlack(test::grabScreen().pixelColor(middleOf(panel->view().question()))));
}

// How many of the stage picture's solid points show on the screen in the picture's colour: each
// point of a 6-point grid where the picture is opaque, probed where the stage stands on screen.
double pictureShown(const QImage& screenshot, const QImage& picture, QPoint stage, qreal ratio)
{
    // pixelColor counts the picture's own pixels, so grid points are scaled first: at a ratio of 2
    // the point 3,9 is read from pixel 6,18.
    const double scale = picture.devicePixelRatio();
    int solid = 0;
    int shown = 0;
    // Rows run from 3 to 195 and columns from 3 to 279, which makes 33 by 47 points, or 1551
    // probes at most.
    for (int y = 3; y < 196; y += 6) {
        for (int x = 3; x < 280; x += 6) {
            const QColor drawn = picture.pixelColor(int(x * scale), int(y * scale));
            // A translucent point is mixed with the card beneath it, so its colour on screen could
            // not be compared with the picture's.
            if (drawn.alphaF() < 0.99)
                continue;
            ++solid;
            const QColor seen = screenshot.pixelColor((stage + QPoint(x, y)) * ratio);
            const double distance = std::abs(seen.redF() - drawn.redF()) + std::abs(seen.greenF() - drawn.greenF())
                + std::abs(seen.blueF() - drawn.blueF());
            // The three channel differences are summed: being off by 10 of 255 in each gives about
            // 0.12 and still matches, 15 in each gives about 0.18 and does not.
            if (distance < 0.15)
                ++shown;
        }
    }
    // A picture without one solid point counts as not shown, which also avoids dividing by zero.
    return solid == 0 ? 0 : double(shown) / solid;
}

TEST(NewsDesktop, EachCardOfTheReleaseShowsItsPictureOnItsStage)
{
    const std::unique_ptr<Desktop> desktop = Desktop::open(Clock::system());
    QTemporaryDir folder;
    Defaults defaults(folder.filePath(u"defaults.json"_s));
    KeptEvents events(defaults, Clock::system());
    AttentionQueue attention(Clock::system());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Declared before the opener and so destroyed after it, which keeps the pictures alive for as
    // long as the panel can ask for them.
    app::NewsPictures pictures; // the program's own
    NewsOpener opener({
        .panel = {.defaults = defaults,
            .events = events,
            .figures = {desktop->levels(), desktop->compositor(), Clock::system()},
            .seenKey = u"seenNews-test"_s,
            .pointAtTray = {},
            .cards = {},
            .reduceMotion = {},
            .pictures = pictures.sources()},
        .attention = attention,
        .mainScreen = [screen] { return std::optional(screen); },
    });
    opener.show();
    ChristmasNews* panel = opener.current();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return panel->model().talking() && !panel->view().pop().moving(); }, patience));
    ASSERT_TRUE(test::click(middleOf(panel->view().yesButton())));
    ASSERT_TRUE(test::waitUntil([&] { return panel->model().showing(); }, patience));

    NewsCardsView& pager = panel->view().pager();
    const std::vector<NewsCard> cards = christmasNewsCards(Language::en);
    // The loop below counts to four and indexes this list, so a different number of cards has to
    // stop the test here.
    ASSERT_EQ(cards.size(), 4);
    for (int card = 0; card < 4; ++card) {
        SCOPED_TRACE(cards.at(std::size_t(card)).art.toStdString());
        // Only the card number and the pop are awaited. A push between two cards may still be
        // running, and the polled comparison below waits for that to settle.
        ASSERT_TRUE(
            test::waitUntil([&] { return panel->model().card() == card && !panel->view().pop().moving(); }, patience));
        const QImage picture = pager.stagePicture();
        ASSERT_FALSE(picture.isNull());
        // Where the stage's picture stands: centred across the card, its bottom on the stage's.
        const QPoint stage = pager.mapToGlobal(QPoint((pager.width() - 280) / 2, 0));
        // More than 85 of every 100 solid points must match, so a stage showing another card's
        // picture or none should not pass.
        EXPECT_TRUE(test::waitUntil(
            [&] { return pictureShown(test::grabScreen(), picture, stage, panel->devicePixelRatio()) > 0.85; },
            patience));
        // On the first three cards this press brings the next one; on the fourth it closes the
        // panel, which the check after the loop awaits.
        ASSERT_TRUE(test::click(middleOf(pager.nextButton())));
    }
    EXPECT_TRUE(test::waitUntil([&] { return opener.current() == nullptr; }, patience));
}

} // namespace
} // namespace nivola::news
