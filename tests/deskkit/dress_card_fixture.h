#pragma once

#include "core/core_fixtures.h"
#include "deskkit/card_window.h"
#include "platform/null_desktop.h"
#include "platform/outside_clicks.h"
#include "support/layer.h"

#include <QCoreApplication>
#include <QWindow>

namespace nivola::test {

// A card's window as the desk opens it, on one 1920 × 1080 screen without a compositor; presses
// elsewhere are never heard off the desktop.
class DressCardTest : public SettingsTest {
protected:
    static constexpr int screenHeight = 1080;

    void SetUp() override { launch(); }

    CardWindow::Services windowServices()
    {
        return {levels, compositor, *clicks, [] {
                    return CoordinateSpace({ScreenArea{{0, 0, 1920, screenHeight}, 1, {0, 0, 1920, screenHeight}}});
                }};
    }

    // Lets the card catch up with its last click.
    static void settle() { QCoreApplication::processEvents(); }

    // The card's area in global points (y up), without the window's room for its shadow.
    static QRectF globalArea(const CardWindow& window)
    {
        const QRect g = window.panelRect().translated(window.geometry().topLeft());
        return {double(g.x()), double(screenHeight - g.y() - g.height()), double(g.width()), double(g.height())};
    }

    NullWindowLevels levels;
    NullCompositor compositor;
    std::unique_ptr<OutsideClicks> clicks = OutsideClicks::make();
};

} // namespace nivola::test
