#include "app/quit_key.h"

#include "app/layer.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace nivola::app {
namespace {

// On the session's desktop, whose keys name Ctrl+Q the quit key: it quits from the tray menu, which
// stands on no window of the program, and from a field that has the keyboard, once the key's
// window is done with it; other keys go on as they were.
TEST(QuitKey, CtrlQQuitsFromTheMenuAndFromAnyWindowThatHasTheKeyboard)
{
    ASSERT_EQ(QKeySequence(QKeySequence::Quit), QKeySequence(Qt::CTRL | Qt::Key_Q));
    int quits = 0;
    const QuitKey key([&quits] { ++quits; });
    QMenu menu;
    menu.addAction(QStringLiteral("Quit Nivola"));
    QLineEdit field;
    for (QWidget* window : std::initializer_list<QWidget*>{&menu, &field}) {
        const int before = quits;
        QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
        EXPECT_EQ(quits, before) << "not from inside the key's own window";
        QCoreApplication::processEvents();
        EXPECT_EQ(quits, before + 1);
    }
    QTest::keyClicks(&field, QStringLiteral("q"));
    QTest::keyClick(&field, Qt::Key_W, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(quits, 2);
    EXPECT_EQ(field.text(), QStringLiteral("q"));
}

} // namespace
} // namespace nivola::app
