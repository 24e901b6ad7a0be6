#include "weather/screen_saver.h"

#include "core/usage_events.h"
#include "platform/defaults.h"
#include "platform/idle_system.h"

#include <QFile>
#include <array>

// Resources of a static library are registered by hand, from the global namespace.
static void registerSaverResources()
{
    Q_INIT_RESOURCE(saver);
}

namespace nivola {

using namespace Qt::StringLiterals;

namespace {

const QString onKey = u"screenSaver"_s;
const QString minutesKey = u"screenSaverMinutes"_s;
const QString pictureKey = u"screenSaverPicture"_s;
const QString shuffleKey = u"screenSaverShuffle"_s;
const QString snowKey = u"screenSaverSnow"_s;

} // namespace

ScreenSaver::ScreenSaver(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    Defaults& defaults = m_services.defaults;
    m_on = defaults.boolean(onKey).value_or(false);
    m_minutes = static_cast<int>(defaults.integer(minutesKey).value_or(5));
    m_picture = defaults.text(pictureKey).value_or(u"snowman"_s);
    m_shuffle = defaults.boolean(shuffleKey).value_or(false);
    m_snowing = defaults.boolean(snowKey).value_or(true);
}

ScreenSaver::~ScreenSaver() = default;

const std::vector<ScreenSaver::Picture>& ScreenSaver::pictures()
{
    static const std::vector<Picture> list = [] {
        registerSaverResources();
        std::vector<Picture> found;
        for (const char* id : {"snowman", "sparkler", "cottage", "forest"}) {
            const QString file = u":/saver/screensaver-%1.jpg"_s.arg(QLatin1StringView(id));
            if (QFile::exists(file))
                found.push_back({QString::fromLatin1(id), file});
        }
        return found;
    }();
    return list;
}

void ScreenSaver::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    m_services.defaults.setBoolean(onKey, on);
    m_services.events.trackToggle(u"screen saver"_s, on, {{u"minutes"_s, m_minutes}});
    Q_EMIT onChanged(on);
}

void ScreenSaver::setMinutes(int minutes)
{
    if (minutes == m_minutes)
        return;
    m_minutes = minutes;
    m_services.defaults.setInteger(minutesKey, minutes);
    m_services.events.capture(u"screen saver time picked"_s, {{u"minutes"_s, minutes}});
    Q_EMIT minutesChanged(minutes);
}

void ScreenSaver::setPicture(const QString& picture)
{
    if (picture == m_picture)
        return;
    m_picture = picture;
    m_services.defaults.setText(pictureKey, picture);
    m_services.events.capture(u"screen saver picture picked"_s, {{u"picture"_s, picture}});
    Q_EMIT pictureChanged(picture);
}

void ScreenSaver::setShuffle(bool shuffle)
{
    if (shuffle == m_shuffle)
        return;
    m_shuffle = shuffle;
    m_services.defaults.setBoolean(shuffleKey, shuffle);
    m_services.events.trackToggle(u"screen saver shuffle"_s, shuffle);
    Q_EMIT shuffleChanged(shuffle);
}

void ScreenSaver::setSnowing(bool snowing)
{
    if (snowing == m_snowing)
        return;
    m_snowing = snowing;
    m_services.defaults.setBoolean(snowKey, snowing);
    m_services.events.trackToggle(u"screen saver snow"_s, snowing);
    Q_EMIT snowingChanged(snowing);
}

void ScreenSaver::show(const QString& /*how*/, const std::optional<QString>& /*picture*/)
{
}

void ScreenSaver::close(const QString& /*how*/)
{
}

std::optional<ScreenSaver::Picture> ScreenSaver::nextPicture() const
{
    return std::nullopt;
}

bool ScreenSaver::desktopStartsFirst(int minutes) const
{
    return m_services.idle.desktopStartsFirst(minutes);
}

std::optional<QStringList> ScreenSaver::settingsCommand() const
{
    return m_services.idle.settingsCommand();
}

std::optional<QString> ScreenSaver::desktopPictureFile(const QScreen* screen) const
{
    if (!m_services.desktopPicture)
        return std::nullopt;
    return m_services.desktopPicture(screen);
}

} // namespace nivola
