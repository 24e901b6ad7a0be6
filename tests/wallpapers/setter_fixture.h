/*
 * Gives tests a DesktopPictureSetter whose surroundings are all held in memory or in a temporary
 * folder. The setter reaches the fake desktop, the fake day-long reader, the clock, the defaults
 * and the events through its Services, and asks for screens and papers through callbacks into the
 * fixture. Tests change the fixture's fields, act through setter(), and then read what was shown,
 * counted or noted.
 */
#pragma once

#include "network/network_fixtures.h"
#include "platform/desktop_pictures.h"
#include "support/layer.h"
#include "support/manual_clock.h"
#include "wallpapers/desktop_picture_setter.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>

namespace nivola::test {

using wallpapers::DesktopPictureSetter;
using wallpapers::Paper;
using wallpapers::PictureScreen;

// The desktop's pictures in memory, by screen name.
class MemoryPictures final : public DesktopPictures {
public:
    std::optional<QString> pictureFile(const QString& screen) override
    {
        const auto found = shown.find(screen);
        return found == shown.end() ? std::nullopt : std::optional(found->second);
    }
    // Without a screen the file goes to every name in names, so that list has to be filled for
    // such a call to show up in shown.
    bool setPicture(const QString& file, const std::optional<QString>& screen) override
    {
        // Counted before the refusal, so sets holds attempts, failed ones included; a refused call
        // leaves shown as it was.
        ++sets;
        if (refuse)
            return false;
        if (screen) {
            shown[*screen] = file;
        } else {
            for (const QString& name : names)
                shown[name] = file;
        }
        return true;
    }
    bool showsNothingSet(const QString& screen) override { return untouched.contains(screen); }
    bool perScreen() const override { return separate; }

    std::map<QString, QString> shown;
    // Setting a picture does not take a screen out of here; a test has to do that itself.
    std::set<QString> untouched; // screens showing nothing anyone set
    QStringList names; // every screen, for a set on all of them
    bool separate = true;
    bool refuse = false;
    int sets = 0;
};

// A day-long picture whose image at each index is one flat colour, index × 30 in red.
class FlatDaylong final : public wallpapers::DaylongImages {
public:
    QImage image(const QString&, int index) const override
    {
        // Counted even when the image is reported missing, so tests can tell a failed read from
        // none at all.
        ++reads;
        if (missing)
            return {};
        QImage image(64, 36, QImage::Format_RGB32);
        // Index 3 gives a red of 90. Index 8, at 240, is the last that fits, since a colour
        // channel ends at 255.
        image.fill(QColor(index * 30, 0, 0));
        return image;
    }
    // Mutable because image() is const and still has to count.
    mutable int reads = 0;
    bool missing = false;
};

class DesktopPictureSetterTest : public ::testing::Test {
protected:
    DesktopPictureSetterTest()
        : m_clock(1000.0, QDateTime(QDate(2026, 12, 16), QTime(9, 0)))
        , m_fixture(m_clock)
    {
        QDir().mkpath(folder());
        const QString f = folder() + u'/';
        // The three differ in the files they have: sky has only JPEG pictures, skyline adds a
        // day-long one but has no normal versions, and snow has all four. The name sky also begins
        // skyline, so matching by the start of a name would mix them up.
        m_papers = {
            {QStringLiteral("sky"), QStringLiteral("Sky"), {}, f + QStringLiteral("wheel-sky.jpg"),
                ScreenWeather::starfall, {}, f + QStringLiteral("wheel-sky-normal.jpg"), {}},
            {QStringLiteral("skyline"), QStringLiteral("Skyline"), {}, f + QStringLiteral("wheel-skyline.jpg"),
                ScreenWeather::snow, f + QStringLiteral("wheel-skyline-day.heic"), {}, {}},
            {QStringLiteral("snow"), QStringLiteral("Snow"), {}, f + QStringLiteral("wheel-snow.jpg"),
                ScreenWeather::snow, f + QStringLiteral("wheel-snow-day.heic"),
                f + QStringLiteral("wheel-snow-normal.jpg"), f + QStringLiteral("wheel-snow-day-normal.heic")},
        };
        // Only the day-long sources are put on disk; the JPEG files are named in the papers but
        // not made.
        for (const char* name : {"wheel-skyline-day.heic", "wheel-snow-day.heic", "wheel-snow-day-normal.heic"})
            touch(f + QLatin1StringView(name));
        // One screen is 16:9 and the other 32:9, so both picture shapes come into play.
        screens = {{QStringLiteral("DP-1"), QStringLiteral("uuid-1"), {2560, 1440}},
            {QStringLiteral("DP-2"), QStringLiteral("uuid-2"), {5120, 1440}}};
        m_pictures.names = {QStringLiteral("DP-1"), QStringLiteral("DP-2")};
        // Made last, once the folder, papers and screens are ready. The callbacks hold this
        // fixture and read its fields at each call, so a test may change screens or m_papers
        // later. Papers are handed over by reference, which needs the written return type; screens
        // are copied.
        m_setter = std::make_unique<DesktopPictureSetter>(
            DesktopPictureSetter::Services{m_pictures, m_fixture.defaults, m_clock, m_fixture.events, m_daylong,
                [this] { return screens; }, [this]() -> const std::vector<Paper>& { return m_papers; },
                [this](const QString& reason, bool, double delay) {
                    // Kept as the reason and the delay with a space between, so a delay of 5.0
                    // ends in 5. The flag is not recorded.
                    reviews.append(QStringLiteral("%1 %2").arg(reason).arg(delay));
                },
                folder()});
    }

    QString folder() const { return m_root.filePath(QStringLiteral("Wallpapers")); }
    QString inFolder(const QString& name) const { return folder() + u'/' + name; }
    // The id must be one in m_papers, as the search result is used directly. The reference holds
    // only until that list is changed.
    const Paper& paper(const QString& id) const
    {
        return *std::ranges::find_if(m_papers, [&](const Paper& each) { return each.id == id; });
    }
    static void touch(const QString& path)
    {
        // The content is no real HEIF, which is enough because FlatDaylong never opens the file.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("source");
    }
    Defaults& defaults() { return m_fixture.defaults; }
    std::vector<KeptEvents::Event> events() const { return m_fixture.events.events(); }
    DesktopPictureSetter& setter() { return *m_setter; }

    // The order of these members matters: the folder and the clock come before what is built on
    // them, and m_setter comes last so that it is destroyed while everything it refers to is still
    // alive.
    QTemporaryDir m_root;
    ManualClock m_clock;
    EventsFixture m_fixture;
    MemoryPictures m_pictures;
    FlatDaylong m_daylong;
    std::vector<Paper> m_papers;
    std::vector<PictureScreen> screens;
    QStringList reviews;
    std::unique_ptr<DesktopPictureSetter> m_setter;
};

} // namespace nivola::test
