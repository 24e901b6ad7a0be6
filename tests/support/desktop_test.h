#pragma once

#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/root_windows.h"
#include "support/layer.h"
#include "support/x11_tools.h"

#include <QRect>
#include <QString>
#include <gtest/gtest.h>
#include <memory>

namespace nivola::test {

// A test on the session's desktop: the desktop opened on the system clock and the session's two
// terminals found before it; afterwards the first terminal goes back to where it stood, whatever
// the test did with it. `Base` is the fixture it adds these to.
template <typename Base = ::testing::Test>
class DesktopTest : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        ASSERT_TRUE(m_desktop) << "the desktop did not open";
        const auto terminals = sessionTerminals();
        ASSERT_TRUE(terminals) << "the session's xterms are missing";
        m_one = terminals->one;
        m_two = terminals->two;
        m_oneFrame = outerGeometry(topLevelOf(m_one));
    }

    void TearDown() override
    {
        if (m_one != 0) {
            runTool(QStringLiteral("xdotool"),
                {QStringLiteral("windowmove"), QString::number(m_one), QString::number(m_oneFrame.x()),
                    QString::number(m_oneFrame.y())});
        }
        Base::TearDown();
    }

    std::unique_ptr<Desktop> m_desktop = Desktop::open(Clock::system());
    xcb_window_t m_one = 0;
    xcb_window_t m_two = 0;
    QRect m_oneFrame;
};

} // namespace nivola::test
