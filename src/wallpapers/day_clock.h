#pragma once

#include "core/app_settings.h"
#include "wallpapers/layer.h"

#include <QObject>
#include <QString>
#include <map>
#include <memory>

namespace nivola::platform {
class Clock;
class ClockTimer;
class Defaults;
class DesktopPictures;
} // namespace nivola::platform

namespace nivola::wallpapers {

class DesktopPictureSetter;

// Keeps the program's pictures current while it runs: the day's part at launch, after a wake, a
// workspace switch, a clock or time-zone change and when the next part begins; and notices when
// the user puts a picture of their own back, after which the program leaves the screens alone
// and stops following the weather. The platform's notifications are handed to its slots. GUI
// thread.
class DayClock final : public QObject {
    Q_OBJECT
public:
    static constexpr double checkEvery = 3.0; // seconds between looks at the screens' pictures
    static constexpr double launchCheck = 10.0;
    static constexpr double settle = 1.0; // a burst of notifications is acted on this long after its last
    static constexpr double conclude = 1.0; // a foreign picture is the user's unless things move this soon

    struct Services {
        DesktopPictureSetter& setter;
        DesktopPictures& pictures;
        AppSettings& settings;
        Defaults& defaults;
        Clock& clock;
        QString folder; // the Wallpapers folder
    };

    // Starts the checks and puts up the day's part at once.
    explicit DayClock(Services services, QObject* parent = nullptr);
    ~DayClock() override;

    // Whether `path` counts as one of the program's pictures here: anything in the Wallpapers
    // folder, or a recognised name among the installed program's files.
    bool isOwn(const QString& path) const;

public Q_SLOTS:
    // The machine or its screens woke.
    void woke();
    // Another workspace is shown.
    void workspaceChanged();
    // The system clock was set or the time zone changed.
    void clockChanged();
    // Screens were added, removed or moved.
    void screensChanged();

private:
    void notice(const QString& reason);
    void update(const QString& reason);
    void checkPictures();
    void checkAfterLaunch();
    void ownPictureBack();
    void moved();
    std::map<QString, QString> currentPictures() const;

    Services m_services;
    std::unique_ptr<ClockTimer> m_next; // the next part's start
    std::unique_ptr<ClockTimer> m_check;
    std::unique_ptr<ClockTimer> m_settle;
    QString m_pendingReason;
    std::map<QString, QString> m_seen; // each screen's picture at the last check
    qint64 m_moves = 0;
};

} // namespace nivola::wallpapers
