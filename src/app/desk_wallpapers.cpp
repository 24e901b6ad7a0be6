/*
 * Assembles the wallpaper parts, feeds them the desktop's changes and times the repairs. The
 * setter and the store need each other, so the setter is made first and reaches the store through
 * a callback, which must not run before m_store is set. The list of screens is a snapshot that
 * screensChanged() renews, and the setter gets it from there. Both repairs share m_repair, so a
 * newer one takes the older one's place: a screen change 1 s after the launch moves the repair
 * from 3 s to 1 + 2 = 3 s, one at 2.5 s moves it to 4.5 s.
 */
#include "app/desk_wallpapers.h"

#include "app/layer.h"
#include "core/app_settings.h"
#include "platform/clock.h"
#include "platform/desktop_pictures.h"
#include "platform/display.h"
#include "platform/linux/clock_changes.h"
#include "platform/screen_state.h"
#include "platform/window_list.h"
#include "wallpapers/day_clock.h"
#include "wallpapers/desktop_picture_setter.h"
#include "wallpapers/heif_daylong.h"
#include "wallpapers/wallpaper_store.h"
#include "wallpapers/weather_wallpaper.h"

#include <QGuiApplication>
#include <QScreen>

namespace nivola::app {

using namespace Qt::StringLiterals;
using wallpapers::PictureScreen;

namespace {

// The attached screens as the setter sees them, the main one first.
std::vector<PictureScreen> pictureScreens()
{
    std::vector<PictureScreen> screens;
    // The size is in Qt's device-independent pixels: a 3840 by 2160 screen at scale 2 counts as
    // 1920 by 1080.
    for (const Display& display : displays())
        screens.push_back({display.screen->name(), display.uuid, QSizeF(display.screen->geometry().size())});
    return screens;
}

} // namespace

// The services are moved into m_services first and the pictures are then moved out of it, so
// m_services.pictures is empty from here on and m_pictures is the one to use.
DeskWallpapers::DeskWallpapers(Services services, bool firstRun, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_screens(pictureScreens())
    , m_pictures(m_services.pictures ? std::move(m_services.pictures) : openDesktopPictures())
    , m_daylong(std::make_unique<wallpapers::HeifDaylong>())
{
    // The return type of `papers` is spelled out so that the lambda hands back a reference; left
    // to deduction, it would return a copy of the whole list.
    m_setter = std::make_unique<wallpapers::DesktopPictureSetter>(wallpapers::DesktopPictureSetter::Services{
        .pictures = *m_pictures,
        .defaults = m_services.defaults,
        .clock = m_services.clock,
        .events = m_services.events,
        .daylong = *m_daylong,
        .screens = [this] { return m_screens; },
        .papers = [this]() -> const std::vector<wallpapers::Paper>& { return m_store->papers(); },
        .askReview = m_services.askReview,
        .folder = m_services.folder,
    });
    m_store = std::make_unique<wallpapers::WallpaperStore>(
        wallpapers::WallpaperStore::Services{
            .runner = m_services.requests,
            .defaults = m_services.defaults,
            .clock = m_services.clock,
            .events = m_services.events,
            .setter = *m_setter,
        },
        wallpapers::WallpaperStore::Places{.folder = m_services.folder, .shipped = m_services.shipped});
    m_weather = std::make_unique<wallpapers::WeatherWallpaper>(wallpapers::WeatherWallpaper::Services{
        .settings = m_services.settings,
        .defaults = m_services.defaults,
        .setter = *m_setter,
        .papers = [this]() -> const std::vector<wallpapers::Paper>& { return m_store->papers(); },
        .request = [this](const wallpapers::Paper& paper, const QString& variant,
                       const QString& how) { return m_store->request(paper, variant, how, std::nullopt); },
    });
    m_dayClock = std::make_unique<wallpapers::DayClock>(wallpapers::DayClock::Services{
        .setter = *m_setter,
        .pictures = *m_pictures,
        .settings = m_services.settings,
        .defaults = m_services.defaults,
        .clock = m_services.clock,
        .folder = m_services.folder,
    });
    // Refers to three parts made above, so it has to come after them.
    m_parts = std::make_unique<WallpaperParts>(WallpaperParts{*m_store, *m_setter, *m_weather});

    wallpapers::DayClock* dayClock = m_dayClock.get();
    connect(&m_services.screen, &ScreenState::woke, dayClock, &wallpapers::DayClock::woke);
    // Only the displays coming back on count as a wake; their going to sleep is ignored.
    connect(&m_services.screen, &ScreenState::displaysAsleepChanged, dayClock, [dayClock](bool asleep) {
        if (!asleep)
            dayClock->woke();
    });
    connect(&m_services.windows, &WindowList::desktopSwitched, dayClock, &wallpapers::DayClock::workspaceChanged);
    m_clockChanges = std::make_unique<ClockChanges>();
    // A clock set by hand and a new time zone both move the local time of day, so they take the
    // same path.
    connect(m_clockChanges.get(), &ClockChanges::clockSet, dayClock, &wallpapers::DayClock::clockChanged);
    connect(m_clockChanges.get(), &ClockChanges::timeZoneChanged, dayClock, &wallpapers::DayClock::clockChanged);

    const auto watchScreen = [this](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, &DeskWallpapers::screensChanged);
    };
    // Screens already attached send no screenAdded, so they are watched here; later ones are
    // picked up by the handler below, which keeps its own copy of watchScreen.
    for (QScreen* screen : QGuiApplication::screens())
        watchScreen(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, [this, watchScreen](QScreen* screen) {
        watchScreen(screen);
        screensChanged();
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, &DeskWallpapers::screensChanged);
    // A new main screen changes the order of the list even when no geometry changes.
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, &DeskWallpapers::screensChanged);

    // Started last, when the parts and callbacks it may lead to are all in place.
    m_store->start(firstRun);
    m_repair
        = m_services.clock.start(repairAfterLaunch, Clock::Repeat::once, [this] { m_setter->repair(std::nullopt); });
}

// Defined here, where the types that the header only declares are complete, as the unique pointers
// need. The members go in reverse order, the repair timer first and the setter it calls later.
DeskWallpapers::~DeskWallpapers() = default;

std::optional<QString> DeskWallpapers::pictureOn(const QScreen& screen)
{
    // Looked up by the screen's name, the same key that pictureScreens() records.
    return m_pictures->pictureFile(screen.name());
}

void DeskWallpapers::screensChanged()
{
    // Renewed before the day clock is told, or it could still work with the old screens through
    // the setter.
    m_screens = pictureScreens();
    m_dayClock->screensChanged();
    m_repair = m_services.clock.start(repairSettle, Clock::Repeat::once, [this] { m_setter->repair(std::nullopt); });
}

} // namespace nivola::app
