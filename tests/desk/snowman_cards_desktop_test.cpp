#include "core/core_fixtures.h"
#include "desk/snowman_card.h"
#include "desk/snowman_cards.h"
#include "deskkit/desk_screen.h"
#include "deskkit/item_tile.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/outside_clicks.h"
#include "support/desktop_test.h"
#include "support/layer.h"
#include "support/wait.h"
#include "support/x11_tools.h"

#include <QWindow>
#include <gtest/gtest.h>

namespace nivola::test {
namespace {

constexpr int patience = 10000; // ms for the window manager and the compositor on a busy machine

// A snowman's card opened on the session's desktop as the snow world opens it on a click, while
// one of the session's xterms is the active window.
class SnowmanCardsDesktop : public DesktopTest<SettingsTest> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DesktopTest::SetUp());
        launch();
        m_terminal = m_two; // clear of where the card opens
        ASSERT_TRUE(activate(m_terminal));
        m_cards = std::make_unique<SnowmanCards>(SnowmanCards::Services{
            .window = {m_desktop->levels(), m_desktop->compositor(), *m_clicks, &CoordinateSpace::current},
            .events = events(),
            .clock = Clock::system(),
            .screens = [] { return deskScreens(CoordinateSpace::current()); },
        });
    }

    // The middle of `widget` in root pixels.
    static QPoint middleOf(const QWidget& widget) { return widget.mapToGlobal(widget.rect().center()); }

    std::unique_ptr<OutsideClicks> m_clicks = OutsideClicks::make();
    std::unique_ptr<SnowmanCards> m_cards;
    xcb_window_t m_terminal = 0;
};

TEST_F(SnowmanCardsDesktop, OpensBesideItsSnowmanTakesClicksButNotTheKeyboardAndClosesOnAClickElsewhere)
{
    // A snowman standing on the screen's bottom, left of the middle.
    const CoordinateSpace space = CoordinateSpace::current();
    const QRectF snowman(300, space.top() - 700, 60, 150);
    std::vector<std::optional<SnowmanLook>> changes;
    int closings = 0;
    m_cards->open(std::nullopt, snowman,
        {.changed = [&](const std::optional<SnowmanLook>& look) { changes.push_back(look); },
            .send = {},
            .closing = [&] { ++closings; }});
    CardWindow& window = *m_cards->window();
    ASSERT_TRUE(waitUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }, patience));
    const QRect shown = window.panelRect().translated(rootGeometry(xcb_window_t(window.winId())).topLeft());
    EXPECT_EQ(shown.left(), 370) << "10 points right of the snowman";
    EXPECT_EQ(shown.width(), 340);
    ASSERT_TRUE(waitUntil([&] { return !isTerminalWhite(grabScreen().pixelColor(middleOf(window))); }, patience))
        << "the card stands in front";
    EXPECT_EQ(activeWindow(), m_terminal) << "opening it takes nothing from the active window";

    // The first click on a tile already acts: the snowman gets its top hat.
    ItemTile& topHat = *m_cards->card()->tiles().front();
    ASSERT_TRUE(click(middleOf(topHat)));
    ASSERT_TRUE(waitUntil([&] { return !changes.empty(); }, patience));
    ASSERT_TRUE(changes.back());
    EXPECT_EQ(changes.back()->hat, SnowmanLook::Hat::topHat);
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(closings, 0) << "a click on the card is no click elsewhere";
    EXPECT_EQ(activeWindow(), m_terminal) << "the card never takes the keyboard";

    // A click on the xterm asks for the card to be closed.
    ASSERT_TRUE(click(rootGeometry(m_terminal).center()));
    ASSERT_TRUE(waitUntil([&] { return closings > 0; }, patience));
    m_cards->close();
    EXPECT_FALSE(m_cards->card());
}

TEST_F(SnowmanCardsDesktop, EscapeAndAPressInTheProgramsOwnWindowAskForTheCardToClose)
{
    const CoordinateSpace space = CoordinateSpace::current();
    int closings = 0;
    m_cards->open(std::nullopt, QRectF(300, space.top() - 700, 60, 150),
        {.changed = [](const std::optional<SnowmanLook>&) {}, .send = {}, .closing = [&] { ++closings; }});
    CardWindow& card = *m_cards->window();
    ASSERT_TRUE(waitUntil([&] { return card.windowHandle() && card.windowHandle()->isExposed(); }, patience));
    EXPECT_TRUE(card.hearsEscape());

    // The keyboard stays with the xterm, yet Escape is the card's.
    ASSERT_EQ(runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")}), 0);
    EXPECT_TRUE(waitUntil([&] { return closings == 1; }, patience)) << "Escape went by the card";
    EXPECT_EQ(activeWindow(), m_terminal);

    // A framed window of the program, as its main window is: a press there is elsewhere.
    QWidget own;
    own.setWindowTitle(QStringLiteral("nivola-own-window"));
    own.setGeometry(1300, 600, 300, 200);
    own.show();
    ASSERT_TRUE(waitUntil([&] { return own.windowHandle() && own.windowHandle()->isExposed(); }, patience));
    ASSERT_TRUE(waitUntil([&] { return clientNamed(QStringLiteral("nivola-own-window")).has_value(); }, patience));
    ASSERT_TRUE(click(own.mapToGlobal(own.rect().center())));
    EXPECT_TRUE(waitUntil([&] { return closings == 2; }, patience)) << "the press in the program's window went by";

    m_cards->close();
    EXPECT_FALSE(card.hearsEscape());
}

} // namespace
} // namespace nivola::test
