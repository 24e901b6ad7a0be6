#pragma once

#include "platform/coordinate_space.h"
#include "platform/vec2.h"
#include "support/wait.h"
#include "visitors/layer.h"

#include <QPoint>
#include <QPointF>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace nivola::visitors {

// What the visitors' desktop tests do with the session's desktop.

constexpr int settles = 20000; // ms for the weather to report the screens and the dock

// Runs xdotool while the test's own windows go on living; `arguments` may chain commands.
inline void xdotoolLive(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    ASSERT_TRUE(tool.waitForStarted());
    ASSERT_TRUE(test::waitUntil([&] { return tool.state() == QProcess::NotRunning; }, 30000));
    ASSERT_EQ(tool.exitCode(), 0);
}

// Root pixels of a global point.
inline QPoint rootOf(QPointF global)
{
    const CoordinateSpace space = CoordinateSpace::current();
    return space.toNative(space.fromGlobal(global)).toPoint();
}
inline QPoint rootOf(Vec2d global)
{
    return rootOf(QPointF(global.x, global.y));
}

inline QStringList moveTo(QPoint root)
{
    return {QStringLiteral("mousemove"), QString::number(root.x()), QString::number(root.y())};
}

} // namespace nivola::visitors
