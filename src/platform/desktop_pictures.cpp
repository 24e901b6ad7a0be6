/*
 * Picks the backend that reads and sets the desktop's picture in this session.
 * `openDesktopPictures` turns XDG_CURRENT_DESKTOP into a `PictureDesktop` and tries to open the
 * matching settings, xfconf or Plasma backend. When that yields nothing, or no known desktop is
 * named, it opens the root window's pictures, or the null ones without X. The Xfce and Plasma
 * backends are given functions to call for what can change while they live, such as the screen
 * names.
 */
#include "platform/desktop_pictures.h"

#include "platform/layer.h"
#include "platform/linux/gsettings_desktop_pictures.h"
#include "platform/linux/plasma_desktop_pictures.h"
#include "platform/linux/xfce_desktop_pictures.h"
#include "platform/log.h"
#include "platform/x11/current_workspace.h"
#include "platform/x11/root_desktop_pictures.h"
#include "platform/x11_or_null.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace nivola::platform {

namespace {

// Shows and sets nothing: without X, or where the desktop's own picture cannot be reached.
class NullDesktopPictures final : public DesktopPictures {
public:
    using DesktopPictures::DesktopPictures;
    std::optional<QString> pictureFile(const QString&) override { return std::nullopt; }
    bool showsNothingSet(const QString&) override { return true; }
    bool setPicture(const QString&, const std::optional<QString>&) override { return false; }
    bool perScreen() const override { return false; }
};

QStringList screenNames()
{
    QStringList names;
    for (const QScreen* screen : QGuiApplication::screens())
        names.append(screen->name());
    return names;
}

std::unique_ptr<DesktopPictures> openXfce(QObject* parent)
{
    // Shared so that the callback below, and any copy of it, keeps the one workspace reader alive
    // after this function returns. Without an X connection it holds nothing, and the callback then
    // reports no workspace.
    auto workspace = std::make_shared<std::optional<x11::CurrentWorkspace>>(
        x11::connection() ? x11::CurrentWorkspace::open() : std::nullopt);
    return XfceDesktopPictures::open(QDBusConnection::sessionBus(),
        {
            .screens = &screenNames,
            .workspace
            = [workspace]() -> std::optional<int> { return *workspace ? (*workspace)->read() : std::nullopt; },
        },
        parent);
}

std::unique_ptr<DesktopPictures> openPlasma(QObject* parent)
{
    return PlasmaDesktopPictures::open(QDBusConnection::sessionBus(),
        {
            .screens = &screenNames,
            .configFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
        },
        parent);
}

} // namespace

PictureDesktop pictureDesktop(QStringView currentDesktop)
{
    static constexpr std::array<std::pair<QStringView, PictureDesktop>, 7> known{{
        {u"GNOME", PictureDesktop::Gnome},
        {u"Budgie", PictureDesktop::Gnome},
        {u"X-Cinnamon", PictureDesktop::Cinnamon},
        {u"Cinnamon", PictureDesktop::Cinnamon},
        {u"MATE", PictureDesktop::Mate},
        {u"XFCE", PictureDesktop::Xfce},
        {u"KDE", PictureDesktop::Plasma},
    }};
    // The session's names form the outer loop, so their order decides and not the table's.
    // "ubuntu:GNOME" passes over the unknown "ubuntu" and gives Gnome; an empty string gives Root.
    // Names are compared whole, ignoring case.
    for (const QStringView name : currentDesktop.split(u':', Qt::SkipEmptyParts)) {
        for (const auto& [knownName, desktop] : known) {
            if (name.compare(knownName, Qt::CaseInsensitive) == 0)
                return desktop;
        }
    }
    return PictureDesktop::Root;
}

// The null pictures, for one, become a child of `parent` while the caller also owns them through
// the returned pointer. With a parent given, that pointer must be released first: a deleted child
// leaves its parent, but a parent deletes the children it still has.
std::unique_ptr<DesktopPictures> openDesktopPictures(QObject* parent)
{
    const PictureDesktop desktop = pictureDesktop(qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
    // A function, so that the root window's pictures are opened only once the desktop's own
    // backend has been ruled out.
    const auto root = [parent] {
        return x11OrNull<DesktopPictures>([parent] { return x11::RootDesktopPictures::open(parent); },
            [parent] { return std::make_unique<NullDesktopPictures>(parent); });
    };
    // Each backend's `open` gives null when it cannot serve, which leads to the root pictures.
    // There is no default case: an enumerator not listed here would also end at the root pictures
    // below.
    switch (desktop) {
    case PictureDesktop::Gnome:
    case PictureDesktop::Cinnamon:
    case PictureDesktop::Mate:
        if (std::unique_ptr<DesktopPictures> settings = GSettingsDesktopPictures::open(desktop, parent))
            return settings;
        // Without its settings the desktop may well be another one that names itself so.
        return root();
    case PictureDesktop::Xfce:
        if (std::unique_ptr<DesktopPictures> xfce = openXfce(parent))
            return xfce;
        // The desktop's picture is out of reach; a session without xfdesktop shows the root's.
        qCInfo(lcPlatform) << "xfconf does not answer: the desktop picture is the root window's";
        return root();
    case PictureDesktop::Plasma:
        if (std::unique_ptr<DesktopPictures> plasma = openPlasma(parent))
            return plasma;
        qCInfo(lcPlatform) << "the Plasma shell does not answer: the desktop picture is the root window's";
        return root();
    case PictureDesktop::Root:
        break;
    }
    return root();
}

} // namespace nivola::platform
