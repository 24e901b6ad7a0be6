#pragma once

#include "wallpapers/day_part.h"
#include "wallpapers/daylong_images.h"
#include "wallpapers/layer.h"
#include "wallpapers/paper.h"
#include "wallpapers/wallpaper_store.h"

#include <QDateTime>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <functional>
#include <optional>
#include <vector>

namespace nivola::core {
class UsageEvents;
} // namespace nivola::core

namespace nivola::platform {
class Clock;
class Defaults;
class DesktopPictures;
} // namespace nivola::platform

namespace nivola::wallpapers {

// A screen as the setter sees it.
struct PictureScreen {
    QString name; // as the desktop pictures name it
    std::optional<QString> uuid; // its stable identity; none when it has none
    QSizeF size; // its frame, in points

    // Wider than twice its height.
    bool extraWide() const { return size.width() > 2 * size.height(); }
};

// A picture file's name read as one of the program's.
struct Recognized {
    Paper paper;
    QString base; // the name without extension, "-normal" and "wheel-": "snow-day", "snow-dusk"
    bool normal = false;
};

// Puts the program's own desktop pictures on the screens and keeps track of what it put there:
// the stored choice of each screen, what it replaced, when and how often. A day part's picture
// is cut out of the day-long picture into a JPEG of its own in the Wallpapers folder, written
// aside and renamed over, and reused while it is newer than its source. GUI thread.
class DesktopPictureSetter final : public WallpaperStore::Setter {
public:
    static constexpr double replacedFor = 2 * 86400.0; // seconds a replaced picture is covered again
    static constexpr int dayPartQuality = 90;

    struct Services {
        DesktopPictures& pictures;
        Defaults& defaults;
        Clock& clock;
        UsageEvents& events;
        const DaylongImages& daylong;
        // The attached screens, the main one first.
        std::function<std::vector<PictureScreen>()> screens;
        // The wallpapers of the catalogue in use.
        std::function<const std::vector<Paper>&()> papers;
        // Asks for a review after a choice the user made (reason, strict, delay in seconds).
        std::function<void(const QString&, bool, double)> askReview;
        QString folder; // the Wallpapers folder
    };

    explicit DesktopPictureSetter(Services services);

    // The file name `fileName` as one of the program's, matched exactly against each wallpaper's
    // identifier: the first wallpaper that fits wins.
    std::optional<Recognized> recognize(const QString& fileName) const;
    // Whether `path` is one of the program's pictures: a recognised name in the Wallpapers folder
    // or among the installed program's files.
    bool isOwnPicture(const QString& path) const;
    // Whether `screen` gets the normal-proportion version of `variant`.
    bool usesNormal(const Paper& paper, const QString& variant, const PictureScreen& screen) const;
    // Whether the main screen would get the normal plain picture.
    bool normalOnMain(const Paper& paper) const;
    // The file to show for `variant`; a day part is cut out of its day-long picture first. None
    // when the variant is unknown or no file can be made.
    std::optional<QString> file(const QString& variant, const Paper& paper, bool normal) const;
    // The file a day-part variant is cut into, without making it; none for other variants.
    std::optional<QString> dayPartFile(const QString& variant, const Paper& paper, bool normal) const;
    // The stored choice of `screen`: its own, else the one for all screens.
    std::optional<QString> lastWallpaper(const PictureScreen& screen) const;
    // Whether one of the program's wallpapers is in charge.
    bool isActive() const;
    // "normal", "ultrawide" or "normal+ultrawide" for the attached screens.
    QString screenKind() const;
    // The attached screens, the main one first.
    std::vector<PictureScreen> screens() const { return m_services.screens(); }
    // Whether each screen can show a picture of its own.
    bool perScreen() const;
    // Where the choices are kept.
    Defaults& defaults() const { return m_services.defaults; }
    // The wallpaper a stored choice names: its id, id-day or id-<day part>, exactly.
    std::optional<Paper> paperOf(const QString& variant) const;

    // Puts each screen's stored choice on the workspace shown now, where it shows one of the
    // program's pictures or one a set replaced in the last two days. The screens changed.
    int followSpace();
    // Puts the current day part's picture on each screen whose choice changes with the day and
    // that shows another part of it (or whose part's file is gone). `reason` is only reported.
    // The screens changed.
    int followTime(const QString& reason);
    // When the next day part begins, in the local time of the clock.
    QDateTime nextChange() const;

    std::vector<QString> filesNeeded(const QString& variant, const Paper& paper) const override;
    bool hasScreen(const QString& screen) const override;
    bool set(
        const Paper& paper, const QString& variant, const QString& how, const std::optional<QString>& screen) override;
    void repair() override { repair(std::nullopt); }
    // Puts the right file back on each screen showing one of the program's pictures (of `only`,
    // when given) whose file is gone, that lies among the installed program's files or that is
    // the other version than the screen should get. The screens set.
    int repair(const std::optional<Paper>& only);

private:
    // The versions set on `screens`, or none when any failed.
    std::optional<QStringList> apply(
        const QString& variant, const Paper& paper, const std::vector<PictureScreen>& screens);
    std::optional<PictureScreen> screenOf(const QString& identity) const;
    const DayPart* partOf(const QString& variant, const Paper& paper) const;

    Services m_services;
};

// Cuts the image at `index` out of the day-long picture `source` into the JPEG `target`, written
// aside and renamed over. False when there is no such image or it cannot be written.
bool cutDayPart(const DaylongImages& daylong, const QString& source, int index, const QString& target);

// When the next day part after `now` begins in `zone`: today's next start, else tomorrow's first.
// A start that does not exist that day (the clock jumps over it) is the next time that does; one
// that exists twice is the first.
QDateTime nextDayPartChange(const QDateTime& now, const QTimeZone& zone);

// The first moment whose wall time in `zone` is `time` on `date`; where the clock jumps over that
// time, the first moment after the jump.
QDateTime wallMoment(QDate date, QTime time, const QTimeZone& zone);

// The identity a screen is named by in a choice: its UUID, else its name.
QString screenIdentity(const PictureScreen& screen);

} // namespace nivola::wallpapers
