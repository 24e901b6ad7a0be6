#include "wallpapers/day_clock.h"

#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/desktop_pictures.h"
#include "wallpapers/desktop_picture_setter.h"
#include "wallpapers/layer.h"

#include <QPointer>

namespace nivola::wallpapers {

using namespace Qt::StringLiterals;

DayClock::DayClock(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    m_check = m_services.clock.start(checkEvery, Clock::Repeat::repeating, [this] { checkPictures(); });
    m_services.clock.after(launchCheck, this, [this] { checkAfterLaunch(); });
    update(u"launch"_s);
}

DayClock::~DayClock() = default;

bool DayClock::isOwn(const QString& path) const
{
    if (path.startsWith(m_services.folder + u'/'))
        return true;
    return path.contains(u"/share/nivola/"_s) && m_services.setter.recognize(path).has_value();
}

void DayClock::woke()
{
    notice(u"wake"_s);
}

void DayClock::workspaceChanged()
{
    moved();
    notice(u"space"_s);
}

void DayClock::clockChanged()
{
    notice(u"clock"_s);
}

void DayClock::screensChanged()
{
    moved();
}

void DayClock::notice(const QString& reason)
{
    // Only the last reason of a burst is acted on, once it has settled.
    m_pendingReason = reason;
    m_settle = m_services.clock.start(settle, Clock::Repeat::once, [this] { update(m_pendingReason); });
}

void DayClock::update(const QString& reason)
{
    if (reason == u"space"_s)
        m_services.setter.followSpace();
    m_services.setter.followTime(reason);
    const QDateTime next = m_services.setter.nextChange();
    const double seconds = std::max(0.0, double(m_services.clock.wallNow().msecsTo(next)) / 1000.0) + 1.0;
    m_next = m_services.clock.start(seconds, Clock::Repeat::once, [this] { update(u"time"_s); });
}

std::map<QString, QString> DayClock::currentPictures() const
{
    std::map<QString, QString> pictures;
    // A screen that shows no file of its own shows a colour or another program's picture: the
    // user's, kept as the empty text.
    for (const PictureScreen& screen : m_services.setter.screens())
        pictures[screen.name] = m_services.pictures.pictureFile(screen.name).value_or(QString());
    return pictures;
}

void DayClock::checkPictures()
{
    if (!m_services.setter.isActive()) {
        m_seen.clear();
        return;
    }
    std::map<QString, QString> current = currentPictures();
    bool changedByUser = false;
    for (const auto& [screen, shown] : current) {
        const auto before = m_seen.find(screen);
        if (before != m_seen.end() && before->second != shown && !isOwn(shown)) {
            changedByUser = true;
            break;
        }
    }
    m_seen = std::move(current);
    if (!changedByUser)
        return;
    // A workspace switch or a screen change in the meantime explains the new picture.
    const qint64 moves = m_moves;
    m_services.clock.after(conclude, this, [this, moves] {
        if (m_moves == moves)
            ownPictureBack();
    });
}

void DayClock::checkAfterLaunch()
{
    std::map<QString, QString> current = currentPictures();
    // A screen naming no file shows the user's own picture or colour, as in the repeating check;
    // one showing nothing anyone set (a display just started) shows no picture at all.
    std::erase_if(current, [this](const auto& screen) { return m_services.pictures.showsNothingSet(screen.first); });
    if (current.empty())
        return;
    for (const auto& [screen, shown] : current) {
        if (isOwn(shown))
            return;
    }
    ownPictureBack();
}

void DayClock::ownPictureBack()
{
    if (!m_services.setter.isActive())
        return;
    m_services.defaults.setBoolean(u"ownWallpaper"_s, true);
    m_services.defaults.remove(u"replacedWallpapers"_s);
    m_services.settings.setWallpaperFollowsWeather(false);
}

void DayClock::moved()
{
    m_seen.clear();
    ++m_moves;
}

} // namespace nivola::wallpapers
