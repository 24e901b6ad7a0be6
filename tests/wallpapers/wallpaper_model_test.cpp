/*
 * Checks two small lookups of the wallpaper model: the part of the day for a given time, and the
 * resolution a user has stored for one wallpaper. Both tests walk a table of rows and print the
 * row's time or name when one fails. The resolution rows share one Defaults file in a temporary
 * folder, so each row sets or removes the same key before it is read.
 */
#include "wallpapers/day_part.h"
#include "wallpapers/layer.h"
#include "wallpapers/paper.h"
#include "wallpapers/resolution.h"

#include "platform/defaults.h"
#include "support/qt_printers.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace nivola::wallpapers {
namespace {

using namespace Qt::StringLiterals;

TEST(DayPartTest, EachTimeFallsInThePartWithTheLatestStartBeforeIt)
{
    // The rows sit on both sides of a start: 5:59 is still night and 6:00 is dawn. Night covers
    // both ends of the day, and 19:30 gives the same index 0 as midnight.
    const struct {
        QTime time;
        const char* part = nullptr;
        int index = 0;
    } rows[] = {
        {QTime(0, 0), "night", 0},
        {QTime(5, 59), "night", 0},
        {QTime(6, 0), "dawn", 1},
        {QTime(6, 59), "dawn", 1},
        {QTime(7, 0), "sunrise", 2},
        {QTime(15, 30), "golden", 5},
        {QTime(19, 29), "dusk", 7},
        {QTime(19, 30), "night", 0},
        {QTime(23, 59), "night", 0},
    };
    for (const auto& row : rows) {
        const DayPart& part = dayPartAt(row.time);
        EXPECT_STREQ(part.name, row.part) << row.time.toString().toStdString();
        EXPECT_EQ(part.index, row.index) << row.time.toString().toStdString();
    }
}

TEST(ResolutionTest, OnlyTheStoredTextsOfTheOtherChoicesLeaveAuto)
{
    QTemporaryDir folder;
    Defaults defaults(folder.filePath(u"defaults.json"_s));
    const Paper snow{u"snow"_s, u"Snow"_s, {}, u"/w/snow.jpg"_s, ScreenWeather::snow, {}, {}, {}};
    const QString key = u"wallpaperResolution.snow"_s;
    const struct {
        const char* name;
        std::function<void()> store;
        Resolution expected;
    } rows[] = {
        {"missing", [&] { defaults.remove(key); }, Resolution::automatic},
        {"normal", [&] { defaults.setText(key, u"normal"_s); }, Resolution::normal},
        {"ultrawide", [&] { defaults.setText(key, u"ultrawide"_s); }, Resolution::ultrawide},
        {"auto", [&] { defaults.setText(key, u"auto"_s); }, Resolution::automatic},
        {"otherCase", [&] { defaults.setText(key, u"Normal"_s); }, Resolution::automatic},
        {"otherText", [&] { defaults.setText(key, u"wide"_s); }, Resolution::automatic},
        {"notText", [&] { defaults.setInteger(key, 1); }, Resolution::automatic},
    };
    for (const auto& row : rows) {
        row.store();
        EXPECT_EQ(resolution(snow, defaults), row.expected) << row.name;
    }
    // The key ends in the wallpaper's id, so a choice stored for lake must not leak into snow.
    defaults.setText(u"wallpaperResolution.lake"_s, u"normal"_s);
    defaults.remove(key);
    EXPECT_EQ(resolution(snow, defaults), Resolution::automatic) << "another wallpaper's choice";
}

} // namespace
} // namespace nivola::wallpapers
