/*
 * Puts wallpapers on the screens, records the choice in the defaults and later swaps the shown
 * files to match it. A choice is a variant text: the paper's id for its plain picture, the id with
 * "-day" to follow the clock, or the id with a part's name. `set` writes the choice that
 * `followSpace` and `followTime` read back, while `repair` goes by the name of the file on the
 * screen. All of them pick a version with `usesNormal` and get its path from `file`, which cuts a
 * day part into the folder when needed.
 */
#include "wallpapers/desktop_picture_setter.h"

#include "core/usage_events.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/desktop_pictures.h"
#include "wallpapers/layer.h"
#include "wallpapers/resolution.h"
#include "wallpapers/wallpapers_log.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <algorithm>
#include <map>
#include <set>

namespace nivola::wallpapers {

using namespace Qt::StringLiterals;

namespace {

constexpr QLatin1StringView lastKey("lastWallpaper");
// Followed by a screen's uuid. The dot keeps "lastWallpaper" and "lastWallpaperAt" from matching
// this prefix when the screens' keys are listed and removed.
constexpr QLatin1StringView screenKeyPrefix("lastWallpaper.");
constexpr QLatin1StringView atKey("lastWallpaperAt");
constexpr QLatin1StringView changesKey("wallpaperChanges");
// The files that were on the screens before a set; `followSpace` may still replace them for a
// while.
constexpr QLatin1StringView replacedKey("replacedWallpapers");
// True once the user has put a picture of their own back: `isActive` and `followSpace` then stand
// down until the next successful `set` removes it.
constexpr QLatin1StringView ownKey("ownWallpaper");
constexpr QLatin1StringView normalEnding("-normal");
constexpr QLatin1StringView wheelBeginning("wheel-");
constexpr QLatin1StringView dayEnding("-day");
// Where the installed program keeps the pictures it ships.
constexpr QLatin1StringView installedFiles("/share/nivola/");

QString versionName(bool normal)
{
    return normal ? u"normal"_s : u"ultrawide"_s;
}

// The distinct versions, sorted and joined with "+".
QString joinedVersions(const QStringList& versions)
{
    QStringList distinct = versions;
    distinct.sort();
    distinct.removeDuplicates();
    return distinct.join(u'+');
}

bool writeJpeg(const QImage& image, const QString& path, int quality)
{
    // Written aside and renamed over, so a desktop reading the file never sees half of it.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&out, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(image)) {
        qCWarning(lcWallpapers) << "cannot write" << path << writer.errorString();
        // Drops the partial data, so a file already at `path` stays as it was.
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

// The wall time as seconds, comparable across offsets.
qint64 wallSeconds(QDate date, QTime time)
{
    // Only for comparing wall times with each other: it ignores the zone, so the value is no
    // moment in time.
    return date.toJulianDay() * 86400 + time.msecsSinceStartOfDay() / 1000;
}

} // namespace

// Turns a wall time in `zone` into a moment. A time that occurs twice, when clocks go back, gives
// the earlier moment; a time that is skipped, when they go forward, gives the moment of the jump.
QDateTime wallMoment(QDate date, QTime time, const QTimeZone& zone)
{
    const qint64 asUtc = QDateTime(date, time, Qt::UTC).toSecsSinceEpoch();
    const qint64 wanted = wallSeconds(date, time);
    const auto wallAt = [&](qint64 moment) {
        const QDateTime there = QDateTime::fromSecsSinceEpoch(moment, zone);
        return wallSeconds(there.date(), there.time());
    };
    std::optional<qint64> found;
    // The offsets a day either side cover both of the day's offsets.
    for (const qint64 around : {asUtc - 86400, asUtc + 86400}) {
        // Each candidate is kept only if the zone's clock really shows the wanted time then. With
        // clocks going from +2 back to +1 at 03:00, 02:30 gives 00:30 and 01:30 UTC; both fit and
        // the earlier wins.
        const qint64 moment = asUtc - zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(around, zone));
        if (wallAt(moment) == wanted)
            found = found ? std::min(*found, moment) : moment;
    }
    if (found)
        return QDateTime::fromSecsSinceEpoch(*found, zone);
    // In a gap: the wall clock runs forward around it, so the first moment past the wanted time
    // is the jump itself.
    qint64 low = asUtc - qint64(2) * 86400;
    // The search keeps `low` before the wanted wall time and `high` at or past it; two days exceed
    // any zone offset, so both hold at the start. With clocks going from +1 to +2 at 02:00, a
    // wanted 02:30 ends at 01:00 UTC, where the clock shows 03:00.
    qint64 high = asUtc + qint64(2) * 86400;
    while (high - low > 1) {
        const qint64 middle = low + (high - low) / 2;
        if (wallAt(middle) >= wanted)
            high = middle;
        else
            low = middle;
    }
    return QDateTime::fromSecsSinceEpoch(high, zone);
}

// The moment the next day part begins, always looked up by wall time, so a day of 23 or 25 hours
// still changes at the listed starts.
QDateTime nextDayPartChange(const QDateTime& now, const QTimeZone& zone)
{
    const QDateTime local = now.toTimeZone(zone);
    // Without a usable local time, the caller gets a moment half an hour ahead to try again.
    if (!local.isValid())
        return now.addSecs(1800);
    const QTime time = local.time();
    const int minute = time.hour() * 60 + time.minute();
    std::vector<int> starts;
    starts.reserve(dayParts.size());
    for (const DayPart& part : dayParts)
        starts.push_back(part.start);
    // The binary search below needs ascending starts; sorting here spares it from relying on the
    // table's order.
    std::ranges::sort(starts);
    QDate day = local.date();
    // Strictly later than the current minute: at 06:00 exactly (360) the answer is 07:00 (420),
    // not the part that has just begun. At 20:00 (1200) nothing is later, so the first start of
    // the next day is taken.
    const auto next = std::ranges::upper_bound(starts, minute);
    int start = starts.front();
    if (next != starts.end())
        start = *next;
    else
        day = day.addDays(1);
    return wallMoment(day, QTime(start / 60, start % 60), zone);
}

// The uuid where the screen has one, else its name. The same text must be used to choose a screen
// and to find it again in `screenOf`.
QString screenIdentity(const PictureScreen& screen)
{
    return screen.uuid.value_or(screen.name);
}

DesktopPictureSetter::DesktopPictureSetter(Services services)
    : m_services(std::move(services))
{
}

bool DesktopPictureSetter::perScreen() const
{
    return m_services.pictures.perScreen();
}

// Reads a file name back into paper, variant and version; the folder is not looked at.
// "wheel-snow-normal.jpg" gives the base "snow" and normal, and "snow-dawn.jpg" gives "snow-dawn"
// and not normal.
std::optional<Recognized> DesktopPictureSetter::recognize(const QString& fileName) const
{
    QString base = QFileInfo(fileName).completeBaseName();
    const bool normal = base.endsWith(normalEnding);
    // The version ending is stripped first, since the comparisons below expect the name without
    // it.
    if (normal)
        base.chop(normalEnding.size());
    const bool wheel = base.startsWith(wheelBeginning);
    if (wheel)
        base.remove(0, wheelBeginning.size());
    for (const Paper& paper : m_services.papers()) {
        bool matches = false;
        if (wheel) {
            // Behind the "wheel-" beginning only the plain picture and the day-long one count; the
            // cut parts are known by names without it, as `dayPartFile` writes them.
            matches = base == paper.id || base == paper.id + dayEnding;
        } else {
            matches = std::ranges::any_of(
                dayParts, [&](const DayPart& part) { return base == paper.id + u'-' + QLatin1StringView(part.name); });
        }
        if (matches)
            return Recognized{paper, base, normal};
    }
    return std::nullopt;
}

// Both place and name must fit, so a user's own file that merely lies in the folder is not taken
// for one of the program's.
bool DesktopPictureSetter::isOwnPicture(const QString& path) const
{
    const bool inPlace = path.startsWith(m_services.folder + u'/') || path.contains(installedFiles);
    return inPlace && recognize(path).has_value();
}

// Decides between the two versions of a picture. The plain picture and the day-long one can each
// lack a normal version, so the variant settles which of them is asked.
bool DesktopPictureSetter::usesNormal(const Paper& paper, const QString& variant, const PictureScreen& screen) const
{
    const std::optional<QString>& normal = variant == paper.id ? paper.normalPicture : paper.normalDaylong;
    // Without a normal version the ultrawide one is used, whatever the resolution setting says.
    if (!normal)
        return false;
    switch (resolution(paper, m_services.defaults)) {
    case Resolution::normal:
        return true;
    case Resolution::ultrawide:
        return false;
    case Resolution::automatic:
        break;
    }
    return !screen.extraWide();
}

// The first screen in the list counts as the main one, here and wherever the list is cut to a
// single screen.
bool DesktopPictureSetter::normalOnMain(const Paper& paper) const
{
    const std::vector<PictureScreen> screens = m_services.screens();
    return !screens.empty() && usesNormal(paper, paper.id, screens.front());
}

// The part a variant stands for: the current one for "-day", the named one for a fixed part, and
// null for the plain picture or another paper's variant. The pointer leads into the constant
// table, so it stays valid.
const DayPart* DesktopPictureSetter::partOf(const QString& variant, const Paper& paper) const
{
    if (variant == paper.id + dayEnding)
        return &currentDayPart(m_services.clock);
    for (const DayPart& part : dayParts) {
        if (variant == paper.id + u'-' + QLatin1StringView(part.name))
            return &part;
    }
    return nullptr;
}

// Only names the cut file and writes nothing, so callers can compare paths cheaply. At 06:30
// "snow-day" gives "snow-dawn.jpg", or "snow-dawn-normal.jpg" for the normal version.
std::optional<QString> DesktopPictureSetter::dayPartFile(const QString& variant, const Paper& paper, bool normal) const
{
    const DayPart* part = partOf(variant, paper);
    if (!part)
        return std::nullopt;
    return QDir(m_services.folder)
        .filePath(
            u"%1-%2%3.jpg"_s.arg(paper.id, QLatin1StringView(part->name), normal ? normalEnding : QLatin1StringView()));
}

// The path of the picture to show, cutting the day part first if there is no current cut. A plain
// picture's path is returned without checking that the file exists; a day part fails when its
// source is missing, even if an older cut remains.
std::optional<QString> DesktopPictureSetter::file(const QString& variant, const Paper& paper, bool normal) const
{
    if (variant == paper.id)
        return normal ? paper.normalPicture : std::optional(paper.picture);
    const DayPart* part = partOf(variant, paper);
    const std::optional<QString>& source = normal ? paper.normalDaylong : paper.daylong;
    if (!part || !source)
        return std::nullopt;
    std::optional<QString> target = dayPartFile(variant, paper, normal);
    const QFileInfo sourceInfo(*source);
    if (!sourceInfo.exists())
        return std::nullopt;
    // A part cut since its source last changed is the same picture: cutting it again costs half
    // a second and rewrites the file a desktop may be showing. (A file system's times may be too
    // coarse to tell a cut made right after its source apart.)
    const QFileInfo made(*target);
    if (made.exists() && made.lastModified() >= sourceInfo.lastModified())
        return target;
    QDir().mkpath(m_services.folder);
    if (!cutDayPart(m_services.daylong, *source, part->index, *target))
        return std::nullopt;
    return target;
}

// Extracts one image of a day-long picture into a JPEG at `target`. When the image cannot be read,
// nothing is written and an earlier cut stays.
bool cutDayPart(const DaylongImages& daylong, const QString& source, int index, const QString& target)
{
    const QImage image = daylong.image(source, index);
    if (image.isNull()) {
        qCWarning(lcWallpapers) << "no image" << index << "in" << source;
        return false;
    }
    return writeJpeg(image, target, DesktopPictureSetter::dayPartQuality);
}

// A screen's own choice goes before the shared one. A screen without a uuid has only the shared
// choice to go by.
std::optional<QString> DesktopPictureSetter::lastWallpaper(const PictureScreen& screen) const
{
    if (screen.uuid) {
        if (auto own = m_services.defaults.text(screenKeyPrefix + *screen.uuid))
            return own;
    }
    return m_services.defaults.text(lastKey);
}

bool DesktopPictureSetter::isActive() const
{
    const Defaults& defaults = m_services.defaults;
    if (defaults.boolean(ownKey).value_or(false))
        return false;
    // Either a shared choice or one for a single screen is enough.
    return defaults.text(lastKey).has_value() || !defaults.keys(QString(screenKeyPrefix)).isEmpty();
}

// Gives "normal", "ultrawide" or, with both shapes connected, "normal+ultrawide"; empty without
// screens.
QString DesktopPictureSetter::screenKind() const
{
    QStringList kinds;
    for (const PictureScreen& screen : m_services.screens())
        kinds.append(versionName(!screen.extraWide()));
    return joinedVersions(kinds);
}

// Finds the paper by comparing whole variant texts rather than splitting at the hyphen, so an id
// may itself contain hyphens.
std::optional<Paper> DesktopPictureSetter::paperOf(const QString& variant) const
{
    for (const Paper& paper : m_services.papers()) {
        if (variant == paper.id || variant == paper.id + dayEnding)
            return paper;
        if (std::ranges::any_of(dayParts,
                [&](const DayPart& part) { return variant == paper.id + u'-' + QLatin1StringView(part.name); }))
            return paper;
    }
    return std::nullopt;
}

std::optional<PictureScreen> DesktopPictureSetter::screenOf(const QString& identity) const
{
    for (const PictureScreen& screen : m_services.screens()) {
        if (screenIdentity(screen) == identity)
            return screen;
    }
    return std::nullopt;
}

bool DesktopPictureSetter::hasScreen(const QString& screen) const
{
    return screenOf(screen).has_value();
}

// Lists the source files a variant draws on, each once: for a day part that is the day-long
// picture and not the cut made from it.
std::vector<QString> DesktopPictureSetter::filesNeeded(const QString& variant, const Paper& paper) const
{
    std::vector<PictureScreen> screens = m_services.screens();
    // One picture for all screens is the main screen's version.
    if (!m_services.pictures.perScreen() && screens.size() > 1)
        screens.resize(1);
    std::vector<QString> files;
    const bool plain = variant == paper.id;
    for (const PictureScreen& screen : screens) {
        const bool normal = usesNormal(paper, variant, screen);
        const std::optional<QString>& needed = plain ? (normal ? paper.normalPicture : std::optional(paper.picture))
                                                     : (normal ? paper.normalDaylong : paper.daylong);
        if (needed && std::ranges::find(files, *needed) == files.end())
            files.push_back(*needed);
    }
    return files;
}

// Shows the variant on the given screens and returns the version used for each, or nothing if one
// of them failed. A failure does not stop or undo the others, so some screens may have changed
// even then. No screens counts as success with an empty list.
std::optional<QStringList> DesktopPictureSetter::apply(
    const QString& variant, const Paper& paper, const std::vector<PictureScreen>& screens)
{
    DesktopPictures& pictures = m_services.pictures;
    QStringList versions;
    if (screens.empty())
        return versions;
    if (!pictures.perScreen()) {
        // The desktop shows one picture on every screen: the main screen's version.
        const bool normal = usesNormal(paper, variant, screens.front());
        const std::optional<QString> made = file(variant, paper, normal);
        if (!made || !pictures.setPicture(*made, std::nullopt))
            return std::nullopt;
        for (std::size_t i = 0; i < screens.size(); ++i)
            versions.append(versionName(normal));
        return versions;
    }
    // One file per version, so screens of the same shape share a single lookup and cut.
    std::map<bool, QString> files;
    bool allWell = true;
    for (const PictureScreen& screen : screens) {
        const bool normal = usesNormal(paper, variant, screen);
        if (!files.contains(normal)) {
            if (const std::optional<QString> made = file(variant, paper, normal))
                files[normal] = *made;
        }
        const auto found = files.find(normal);
        if (found != files.end() && pictures.setPicture(found->second, screen.name))
            versions.append(versionName(normal));
        else
            allWell = false;
    }
    return allWell ? std::optional(versions) : std::nullopt;
}

// Applies a user's or the weather's choice and, only if every target took it, records it in the
// defaults. A failure leaves the recorded choice as it was and is reported as an event.
bool DesktopPictureSetter::set(
    const Paper& paper, const QString& variant, const QString& how, const std::optional<QString>& screen)
{
    Defaults& defaults = m_services.defaults;
    DesktopPictures& pictures = m_services.pictures;
    // Where one picture shows on every screen, a set for one screen is a set for all of them.
    const std::optional<QString> target = pictures.perScreen() ? screen : std::nullopt;
    std::vector<PictureScreen> targets;
    std::optional<PictureScreen> given;
    bool missingScreen = false;
    if (target) {
        given = screenOf(*target);
        if (given)
            targets.push_back(*given);
        else
            missingScreen = true; // a screen taken away since it was chosen fails the set
    } else {
        targets = m_services.screens();
    }

    // Must be read before `apply`, after which the screens name the new picture.
    QStringList replaced;
    for (const PictureScreen& each : targets) {
        if (const std::optional<QString> shown = pictures.pictureFile(each.name))
            replaced.append(*shown);
    }

    const std::optional<QStringList> versions = missingScreen ? std::nullopt : apply(variant, paper, targets);
    const bool ok = versions.has_value();
    const double now = double(m_services.clock.wallNow().toMSecsSinceEpoch()) / 1000.0;
    // A failed set reports the count unchanged; the new count is stored only further down, on
    // success.
    const qint64 changes = defaults.integer(changesKey).value_or(0) + (ok ? 1 : 0);
    // Read before the new choice is written, or it would report the wallpaper just set.
    std::optional<QString> previous = given ? lastWallpaper(*given) : defaults.text(lastKey);
    QVariantMap properties{
        {u"wallpaper"_s, variant},
        {u"picture"_s, paper.id},
        {u"how"_s, how},
        {u"effect"_s, rawValue(paper.weather)},
        {u"resolution"_s, rawValue(resolution(paper, defaults))},
        {u"screen_kind"_s, screenKind()},
        {u"screens"_s, target ? u"one"_s : u"all"_s},
        {u"version"_s, ok ? joinedVersions(*versions) : u"none"_s},
        {u"previous"_s, previous.value_or(u"none"_s)},
        {u"changes"_s, changes},
    };
    if (const std::optional<double> at = defaults.real(atKey))
        properties.insert(u"seconds_since_last"_s, qint64(now - *at));

    if (!ok) {
        m_services.events.capture(u"wallpaper failed"_s, properties);
        return false;
    }
    // Choosing a wallpaper again ends the time in which the user's own picture was left alone.
    defaults.remove(ownKey);
    if (given && given->uuid) {
        defaults.setText(screenKeyPrefix + *given->uuid, variant);
        // The other screens keep their earlier choice, so the files replaced for them must stay
        // listed beside this screen's.
        QStringList kept = defaults.texts(replacedKey).value_or(QStringList());
        kept.append(replaced);
        kept.removeDuplicates();
        replaced = kept;
    } else {
        defaults.setText(lastKey, variant);
        // A choice for all screens must clear the single ones, as `lastWallpaper` would otherwise
        // still prefer them.
        for (const QString& key : defaults.keys(QString(screenKeyPrefix)))
            defaults.remove(key);
        replaced.removeDuplicates();
    }
    defaults.setTexts(replacedKey, replaced);
    defaults.setReal(atKey, now);
    defaults.setInteger(changesKey, changes);
    m_services.events.capture(u"wallpaper set"_s, properties);
    if (how != u"follows weather"_s && m_services.askReview)
        m_services.askReview(u"wallpaper"_s, false, 40.0);
    return true;
}

// Brings the screens of the workspace now shown in line with the recorded choice and returns how
// many changed. Pictures that are neither the program's nor recently replaced by it are left
// alone.
int DesktopPictureSetter::followSpace()
{
    Defaults& defaults = m_services.defaults;
    DesktopPictures& pictures = m_services.pictures;
    if (defaults.boolean(ownKey).value_or(false))
        return 0;
    const double now = double(m_services.clock.wallNow().toMSecsSinceEpoch()) / 1000.0;
    std::set<QString> replaced;
    // A workspace not visited since the last set may still show the picture that the set replaced
    // elsewhere. Within this time such a picture may be replaced too; later it counts as the
    // user's.
    if (now - defaults.real(atKey).value_or(0) < replacedFor) {
        for (const QString& path : defaults.texts(replacedKey).value_or(QStringList()))
            replaced.insert(path);
    }
    std::vector<PictureScreen> screens = m_services.screens();
    if (!pictures.perScreen() && screens.size() > 1)
        screens.resize(1);
    int changed = 0;
    for (const PictureScreen& screen : screens) {
        const std::optional<QString> choice = lastWallpaper(screen);
        const std::optional<Paper> paper = choice ? paperOf(*choice) : std::nullopt;
        // The platform is asked only for a screen whose choice still belongs to a known paper.
        const std::optional<QString> shown = paper ? pictures.pictureFile(screen.name) : std::nullopt;
        if (!shown || !(isOwnPicture(*shown) || replaced.contains(*shown)))
            continue;
        const bool normal = usesNormal(*paper, *choice, screen);
        // A day part is cut only when it is about to be shown.
        const std::optional<QString> wanted
            = *choice == paper->id ? file(*choice, *paper, normal) : dayPartFile(*choice, *paper, normal);
        if (!wanted || *wanted == *shown)
            continue;
        const std::optional<QString> made = file(*choice, *paper, normal);
        const std::optional<QString> where
            = pictures.perScreen() ? std::optional(screen.name) : std::optional<QString>();
        if (made && pictures.setPicture(*made, where))
            ++changed;
    }
    return changed;
}

// Moves screens whose choice follows the clock on to the current part; a choice of one fixed part
// is passed over. Returns how many changed, and one event covers them all.
int DesktopPictureSetter::followTime(const QString& reason)
{
    DesktopPictures& pictures = m_services.pictures;
    std::vector<PictureScreen> screens = m_services.screens();
    if (!pictures.perScreen() && screens.size() > 1)
        screens.resize(1);
    int changed = 0;
    QVariantMap first;
    for (const PictureScreen& screen : screens) {
        const std::optional<QString> choice = lastWallpaper(screen);
        if (!choice)
            continue;
        const auto paper = std::ranges::find_if(
            m_services.papers(), [&](const Paper& each) { return *choice == each.id + dayEnding; });
        // The iterator is compared with the end from a second call, so `papers` must hand out the
        // same list both times.
        if (paper == m_services.papers().end() || !paper->daylong)
            continue;
        const QString target = paper->id + u'-' + QLatin1StringView(currentDayPart(m_services.clock).name);
        const std::optional<QString> shown = pictures.pictureFile(screen.name);
        if (!shown || !(shown->startsWith(m_services.folder + u'/') || shown->contains(installedFiles)))
            continue;
        const std::optional<Recognized> recognized = recognize(*shown);
        // A plain picture of the wallpaper was put there by hand and stays.
        if (!recognized || recognized->paper != *paper || recognized->base == paper->id)
            continue;
        const bool normal = usesNormal(*paper, target, screen);
        // Nothing to do if part and version are right, unless the file has been deleted: then it
        // is cut and set again.
        if (recognized->base == target && recognized->normal == normal && QFileInfo::exists(*shown))
            continue;
        const std::optional<QString> made = file(target, *paper, normal);
        const std::optional<QString> where
            = pictures.perScreen() ? std::optional(screen.name) : std::optional<QString>();
        if (!made || !pictures.setPicture(*made, where))
            continue;
        // The event describes the first screen changed; the others only add to the count.
        if (changed++ == 0) {
            first = {{u"wallpaper"_s, target}, {u"picture"_s, paper->id}, {u"from"_s, recognized->base}};
        }
    }
    if (changed > 0) {
        first.insert(u"reason"_s, reason);
        first.insert(u"screens_changed"_s, changed);
        first.insert(u"screen_kind"_s, screenKind());
        m_services.events.capture(u"wallpaper time changed"_s, first);
    }
    return changed;
}

// Sets pictures again whose file is gone, which lie among the installed files or which have the
// wrong version for their screen. It keeps the variant already shown instead of the recorded
// choice. With `only`, other papers are passed over and no events are sent.
int DesktopPictureSetter::repair(const std::optional<Paper>& only)
{
    DesktopPictures& pictures = m_services.pictures;
    std::vector<PictureScreen> screens = m_services.screens();
    if (!pictures.perScreen() && screens.size() > 1)
        screens.resize(1);
    int count = 0;
    for (const PictureScreen& screen : screens) {
        const std::optional<QString> shown = pictures.pictureFile(screen.name);
        if (!shown)
            continue;
        const bool installed = shown->contains(installedFiles);
        const bool missing = !QFileInfo::exists(*shown);
        if (!installed && !shown->startsWith(m_services.folder + u'/'))
            continue;
        const std::optional<Recognized> recognized = recognize(*shown);
        if (!recognized || (only && recognized->paper != *only))
            continue;
        const Paper& paper = recognized->paper;
        const bool normal = usesNormal(paper, recognized->base, screen);
        if (!missing && !installed && recognized->normal == normal)
            continue;
        const std::optional<QString> made = file(recognized->base, paper, normal);
        const std::optional<QString> where
            = pictures.perScreen() ? std::optional(screen.name) : std::optional<QString>();
        // `file` does not check a plain picture, so its existence is tested here before a missing
        // file is replaced by another missing one.
        if (!made || !QFileInfo::exists(*made) || !pictures.setPicture(*made, where))
            continue;
        ++count;
        if (!only) {
            m_services.events.capture(u"wallpaper restored"_s,
                {{u"picture"_s, QFileInfo(*shown).completeBaseName()}, {u"inside_app"_s, installed},
                    {u"missing"_s, missing}, {u"version"_s, versionName(normal)},
                    {u"resolution"_s, rawValue(resolution(paper, m_services.defaults))},
                    {u"screen_kind"_s, versionName(!screen.extraWide())}});
        }
    }
    return count;
}

// The zone is asked for on each call, so a changed time zone counts from the next call on.
QDateTime DesktopPictureSetter::nextChange() const
{
    return nextDayPartChange(m_services.clock.wallNow(), QTimeZone::systemTimeZone());
}

} // namespace nivola::wallpapers
