/*
 * Checks which screens get visits and in which order they are ploughed, given the screens and
 * perhaps a main screen's frame. A main screen that is in the list and shows snow takes all visits
 * and moves to the front for the plough, while the others keep their order. Otherwise both lists
 * stay as given.
 */
#include "deskkit/layer.h"
#include "deskkit/visit_screens.h"

#include <gtest/gtest.h>

namespace nivola::deskkit {
namespace {

TEST(VisitScreens, AMainScreenThatShowsSnowTakesTheVisitsAndThePloughFirst)
{
    const VisitScreen left{{{-1280, 0, 1280, 1024}, {-1280, 0, 1280, 1024}}, true, std::nullopt};
    const VisitScreen middle{{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}}, true, VisitScreen::Dock{600, 1300, 60}};
    const VisitScreen right{{{1920, 0, 1920, 1080}, {1920, 0, 1920, 1080}}, true, std::nullopt};
    // Same frame and dock as the middle screen, so only the missing snow can cost it the main
    // screen's privilege.
    VisitScreen bare = middle;
    bare.shown = false;
    struct Row {
        const char* name;
        std::vector<VisitScreen> shown;
        std::optional<QRectF> main;
        std::vector<VisitScreen> visit;
        std::vector<VisitScreen> plough;
    };
    const std::vector<Row> rows{
        {"no main screen", {left, middle, right}, std::nullopt, {left, middle, right}, {left, middle, right}},
        {"the middle one", {left, middle, right}, middle.frame, {middle}, {middle, left, right}},
        {"a main screen without snow", {left, bare, right}, middle.frame, {left, bare, right}, {left, bare, right}},
        {"a main screen not among them", {left, right}, middle.frame, {left, right}, {left, right}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const VisitScreens screens = arrangeVisits(row.shown, row.main);
        EXPECT_EQ(screens.shown, row.shown);
        EXPECT_EQ(screens.visit, row.visit);
        EXPECT_EQ(screens.plough, row.plough);
    }
}

} // namespace
} // namespace nivola::deskkit
