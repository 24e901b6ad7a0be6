/*
 * Presses the mouse on shown windows and checks which click events come out and with which
 * properties. The presses enter at the QWindow and pass through the application, where the
 * tracking is installed. An event is not sent at once: the pressed piece first has
 * ClickTracking::namingDelay to put a name into the shared lastClickLabel(). A test therefore
 * presses, sets a name by hand if the piece does not, and then calls sent() or onlyClick(), which
 * move the manual clock past that delay.
 */
#include "network/click_tracking.h"
#include "support/layer.h"

#include "core/click_label.h"
#include "network/network_fixtures.h"
#include "support/manual_clock.h"
#include "support/qt_printers.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

namespace nivola::test {
namespace {

using namespace Qt::StringLiterals;

// A button that names itself for the click tracking when it is pressed, as the interface's
// clickable pieces do.
class NamingButton final : public QWidget {
public:
    using QWidget::QWidget;
    QString name = u"take all decorations down"_s;

protected:
    // Runs while the press is being delivered, so the name is in place before the naming delay
    // ends. The base class is not called: it would ignore the event and let the press travel on to
    // the parent.
    void mousePressEvent(QMouseEvent*) override { lastClickLabel() = name; }
};

// A titled window of 400 x 300 with a button, a text and a piece that names itself, and the
// click tracking on the application.
class ClickTrackingTest : public ::testing::Test {
protected:
    ClickTrackingTest()
        : m_fixture(m_clock)
        , m_tracking(m_fixture.events, m_clock, u"Snowbox"_s)
    {
        // Without a title this window is reported as "main"; the test of window names sets one to
        // see the difference.
        m_window->setWindowTitle(QString());
        // The fixed size makes the percentages easy to foresee: x divided by 4 and y divided by 3.
        m_window->setFixedSize(400, 300);
        m_send = new QPushButton(u"Send"_s, m_window.get());
        m_send->setObjectName(u"sendButton"_s);
        m_send->setGeometry(10, 10, 100, 30);
        m_text = new QLabel(u"Snow is falling"_s, m_window.get());
        m_text->setGeometry(10, 60, 200, 30);
        m_naming = new NamingButton(m_window.get());
        m_naming->setGeometry(10, 110, 200, 40);
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        m_tracking.install(*QCoreApplication::instance());
        // The label is shared by the whole process and outlives a test, so it is cleared here and
        // again in the destructor.
        lastClickLabel().reset();
    }

    ~ClickTrackingTest() override
    {
        // A press a case leaves held would make the next case's first press a double click of it.
        for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
            // Only a button that is really down is released, since many cases press without
            // letting go.
            if (QGuiApplication::mouseButtons() & button)
                QTest::mouseRelease(m_window->windowHandle(), button);
        }
        lastClickLabel().reset();
    }

    // Presses (or clicks, or double-clicks) `widget` as the mouse does: through its window.
    void press(QWidget* widget, Qt::MouseButton button = Qt::LeftButton,
        Qt::KeyboardModifiers modifiers = Qt::NoModifier, QPoint at = QPoint(5, 5))
    {
        // Maps the point from the widget to its window: (5, 5) on the Send button, which sits at
        // (10, 10), becomes (15, 15).
        QTest::mousePress(widget->window()->windowHandle(), button, modifiers, widget->mapTo(widget->window(), at));
    }
    void click(QWidget* widget)
    {
        QTest::mouseClick(widget->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
            widget->mapTo(widget->window(), QPoint(5, 5)));
    }

    // The events sent once the clicked piece has had its time to name itself.
    std::vector<KeptEvents::Event> sent()
    {
        // Moving the manual clock lets the delay pass without any real waiting, and without it the
        // list would lack the latest press.
        m_clock.advance(ClickTracking::namingDelay);
        return m_fixture.events.events();
    }

    // Uses EXPECT because ASSERT cannot stand in a function that returns a value. The early return
    // then keeps events[0] from being read when nothing was sent.
    QVariantMap onlyClick()
    {
        const auto events = sent();
        EXPECT_EQ(events.size(), 1u);
        if (events.empty())
            return {};
        EXPECT_EQ(events[0].name, u"click"_s);
        return events[0].properties;
    }

    // The tracking takes the events and the clock when it is built, so both have to be declared
    // above it.
    ManualClock m_clock;
    EventsFixture m_fixture;
    ClickTracking m_tracking;
    std::unique_ptr<QWidget> m_window = std::make_unique<QWidget>();
    QPushButton* m_send = nullptr;
    QLabel* m_text = nullptr;
    NamingButton* m_naming = nullptr;
};

TEST_F(ClickTrackingTest, AClickOnAButtonReportsWhereAndWhatWasHit)
{
    const QPoint inside(10, 5);
    press(m_send, Qt::LeftButton, Qt::NoModifier, inside);
    EXPECT_TRUE(m_fixture.events.events().empty()) << "nothing before the button has named itself";

    const QPoint at = m_send->mapTo(m_window.get(), inside);
    const QVariantMap click = onlyClick();
    // Compares the whole map, so an unexpected extra property fails as well; with no key held
    // there is no "modifiers" entry. The point (10, 5) on the button is (20, 15) in the window,
    // giving 20 / 4 = 5 and 15 / 3 = 5 percent.
    EXPECT_EQ(click,
        (QVariantMap{{u"x"_s, qint64(at.x())}, {u"y"_s, qint64(at.y())}, {u"window_w"_s, qint64(400)},
            {u"window_h"_s, qint64(300)}, {u"x_pct"_s, qint64(std::llround(at.x() / 4.0))},
            {u"y_pct"_s, qint64(std::llround(at.y() / 3.0))}, {u"button"_s, u"left"_s}, {u"clicks"_s, 1},
            {u"window"_s, u"main"_s}, {u"role"_s, u"Button"_s}, {u"label"_s, u"Send"_s}, {u"id"_s, u"sendButton"_s}}));
}

TEST_F(ClickTrackingTest, PositionsCountFromTheTopLeftOfTheWindow)
{
    // 100 points from the left and 75 from the bottom of a 400 x 300 window.
    QTest::mousePress(m_window->windowHandle(), Qt::RightButton, Qt::NoModifier, QPoint(100, 225));

    const auto events = sent();
    ASSERT_EQ(events.size(), 0u) << "the window's own background has no label";
    lastClickLabel().reset();
    QTest::mousePress(
        m_window->windowHandle(), Qt::RightButton, Qt::ShiftModifier | Qt::MetaModifier, QPoint(100, 225));
    // Set after the press, because a press clears the label. With this name the same spot that
    // went unreported above now gives an event.
    lastClickLabel() = u"backdrop"_s;
    const QVariantMap click = onlyClick();
    EXPECT_EQ(click.value(u"x"_s), qint64(100));
    EXPECT_EQ(click.value(u"y"_s), qint64(225));
    EXPECT_EQ(click.value(u"x_pct"_s), qint64(25));
    EXPECT_EQ(click.value(u"y_pct"_s), qint64(75));
    EXPECT_EQ(click.value(u"button"_s), u"right"_s);
    // The order of the names is fixed: Qt's Meta modifier comes out as "cmd", ahead of "shift".
    EXPECT_EQ(click.value(u"modifiers"_s), u"cmd+shift"_s);
    EXPECT_EQ(click.value(u"role"_s), u"tap"_s) << "nothing but the application was found";
}

TEST_F(ClickTrackingTest, PlainTextIsReportedOnlyWhenSomethingNamedTheClick)
{
    click(m_text);
    EXPECT_TRUE(sent().empty());

    press(m_text);
    // The role still comes from the widget that was hit, while the given name takes the place of
    // the text it shows.
    lastClickLabel() = u"read the forecast"_s;
    const QVariantMap click = onlyClick();
    EXPECT_EQ(click.value(u"role"_s), u"StaticText"_s);
    EXPECT_EQ(click.value(u"label"_s), u"read the forecast"_s);
    EXPECT_FALSE(click.contains(u"modifiers"_s));
    EXPECT_FALSE(lastClickLabel()) << "the name is taken once";
}

TEST_F(ClickTrackingTest, TheNameAPieceGivesItselfWinsAndAPressClearsAnOldOne)
{
    lastClickLabel() = u"stale"_s;
    press(m_naming);

    const QVariantMap click = onlyClick();
    EXPECT_EQ(click.value(u"label"_s), u"take all decorations down"_s);
    // The piece is a plain QWidget with no more specific role to report, so "tap" stands in, as it
    // does for the background.
    EXPECT_EQ(click.value(u"role"_s), u"tap"_s);
}

TEST_F(ClickTrackingTest, TabSwitchesAndTheOnboardingAreNotReported)
{
    m_naming->name = u"tab friends"_s;
    press(m_naming);
    EXPECT_TRUE(sent().empty());

    // A name that would be reported elsewhere, so the silence that follows is due to the
    // onboarding place and not to the "tab" prefix.
    m_naming->name = u"send train"_s;
    m_fixture.events.enterPlace(u"onboarding welcome"_s);
    press(m_naming);
    EXPECT_TRUE(sent().empty());
}

TEST_F(ClickTrackingTest, ASecondClickCountsTwo)
{
    // The point (20, 20) lies on the Send button, which has a label of its own, so neither press
    // needs a name.
    QTest::mouseDClick(m_window->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));

    const auto events = sent();
    ASSERT_EQ(events.size(), 2u) << "one event per press";
    EXPECT_EQ(events[0].properties.value(u"clicks"_s), 1);
    EXPECT_EQ(events[1].properties.value(u"clicks"_s), 2);
}

TEST_F(ClickTrackingTest, NamesTheWindowByItsTitleOrAsAPanel)
{
    m_window->setWindowTitle(u"Settings"_s);
    click(m_send);
    EXPECT_EQ(onlyClick().value(u"window"_s), u"Settings"_s);

    // Has no title either, but as a tool window it is reported as "panel" where the fixture's
    // window would be "main".
    QWidget panel(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    panel.resize(100, 100);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QTest::mousePress(panel.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    lastClickLabel() = u"snowman"_s;
    // Takes the last event, since the click on the Send button was reported before it.
    EXPECT_EQ(sent().back().properties.value(u"window"_s), u"panel"_s);
}

TEST_F(ClickTrackingTest, AWindowThatLetsClicksThroughReportsNothing)
{
    QWidget overlay(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowTransparentForInput);
    overlay.resize(100, 100);
    overlay.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&overlay));

    QTest::mousePress(overlay.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    // With a name set, a missing label cannot be the reason that nothing is reported.
    lastClickLabel() = u"snow"_s;
    EXPECT_TRUE(sent().empty());
}

TEST(ClickLabels, HidePersonalDataAndStayShort)
{
    const std::optional<QString> computer = u"Snowbox"_s;
    // An address or the computer's name hides the whole label, not just the part that matched, and
    // the name is found in any case: SNOWBOX matches Snowbox. A line break becomes a space, and 80
    // letters are cut to 60.
    const std::pair<QString, QString> cases[] = {
        {u"Send"_s, u"Send"_s},
        {u"invite anna@example.org"_s, u"(private)"_s},
        {u"rename SNOWBOX"_s, u"(private)"_s},
        {u"two\nlines"_s, u"two lines"_s},
        {QString(80, u'a'), QString(60, u'a')},
    };
    for (const auto& [label, cleaned] : cases)
        EXPECT_EQ(ClickTracking::cleanLabel(label, computer), cleaned) << label.toStdString();
    // Without a known computer name there is nothing to compare with, so the same kind of label
    // passes unchanged.
    EXPECT_EQ(ClickTracking::cleanLabel(u"rename Snowbox"_s, std::nullopt), u"rename Snowbox"_s);
}

} // namespace
} // namespace nivola::test
