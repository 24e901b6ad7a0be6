#pragma once

#include "updates/install_layout.h"
#include "updates/layer.h"
#include "updates/release_download.h"
#include "updates/signing_keys.h"
#include "updates/staged_release.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QNetworkAccessManager;

namespace nivola::platform {
class Clock;
class ClockTimer;
class ScreenState;
} // namespace nivola::platform

namespace nivola::network {
class RequestRunner;
} // namespace nivola::network

namespace nivola::updates {

// The self-updater: at launch and every four hours it asks "api/app" for the latest release,
// downloads a newer one, proves it (checksum, a signature by a pinned key, a newer version),
// unpacks it beside the running release and later points `current` at it: when the user is
// away (screen locked, displays asleep) or has been idle an hour with no window of ours open,
// when asked, or at quit. Every failure fails closed: nothing unproved is unpacked or run.
// GUI thread.
class Updates final : public QObject {
    Q_OBJECT
public:
    static constexpr double checkSeconds = 14400;
    static constexpr double idleCheckSeconds = 300;
    static constexpr double idleInstallSeconds = 3600;

    enum class State { ready, failed, idle, checking, upToDate, downloading };
    enum class Problem { notInApplications, offline, download, install, revoked, packaged };

    struct Services {
        Clock& clock;
        UsageEvents& events;
        RequestRunner& runner; // the release check goes through it, with its backup host
        QUrl apiBase;
        QNetworkAccessManager& network; // the download's
        SigningKeys keys;
        InstallLayout layout;
        QString program; // the running program file
        qint64 pid = 0; // the running process, which the relaunch waits for
        QString version;
        QString build;
        std::function<std::optional<double>()> idleSeconds; // since the last input; nothing when unknown
        ScreenState* screen = nullptr;
        ReleaseDownload::Options download;
        std::function<bool(const QString&)> packaged = &updates::packaged; // asked once, off the GUI thread
        std::function<bool(const QString&, qint64)> relaunch = &updates::relaunch;
        std::function<void()> quit; // ends the program after a relaunch
    };

    explicit Updates(Services services, QObject* parent = nullptr);
    ~Updates() override;

    // Clears leftovers, checks once, then every four hours; installs when the user is away or idle.
    void start();
    // One release check and, for a newer release, its download and staging. Does nothing while
    // one runs, while an update is ready, or after a failed install. A program a system package
    // owns fails as `packaged` and one this build cannot prove a release for (it trusts no key)
    // as `notInApplications`, both without a request.
    QCoro::Task<> check();
    // Swaps the staged release in; `when` is "quit", "now", "away" or "idle". True when it was.
    bool install(const QString& when);
    // Installs and relaunches when an update is ready, no window is open and the user is `away`
    // or has been idle an hour.
    void installIfAway(bool away);
    // Installs at the user's asking and starts the new version; false when nothing was installed.
    bool installNow();

    State state() const { return m_state; }
    Problem problem() const { return m_problem; }
    std::optional<QString> ready() const { return m_ready; }
    bool working() const { return m_working; }
    QString version() const { return m_services.version; }
    QString build() const { return m_services.build; }
    const InstallLayout& layout() const { return m_services.layout; }

    // Whether a window of the program is open; the shell fills it before `start`.
    std::function<bool()> windowOpen = [] { return false; };

Q_SIGNALS:
    void stateChanged();

private:
    struct Release {
        QString latest;
        QString url;
        QString sha256;
        QByteArray signature;
    };

    class PackagedAnswer;

    void tellWhyNot(const QString& why);
    void relaunch();
    PackagedAnswer packagedProgram();
    void setState(State state, Problem problem = Problem::offline);
    void checkFailed(const std::optional<ReportedError>& error, const QVariantMap& properties);
    std::optional<Release> decode(const QByteArray& body, QString& error) const;
    void download(const Release& release);
    void stage(const Release& release, const QString& tarball);
    void staged(const Release& release, const std::variant<StagedRelease, InstallFailure>& result);
    void downloadFailed(const QString& latest, InstallFailure failure, const std::optional<ReportedError>& error);

    Services m_services;
    State m_state = State::idle;
    Problem m_problem = Problem::offline;
    std::optional<QString> m_ready;
    std::optional<StagedRelease> m_staged;
    bool m_working = false;
    bool m_toldWhyNot = false;
    bool m_packagedAsked = false;
    std::optional<bool> m_packaged;
    // Checks waiting for the package probe; the destructor resumes them with no answer, so
    // none is left suspended when the updater goes first.
    std::vector<std::coroutine_handle<>> m_waitingForPackage;
    std::unique_ptr<ReleaseDownload> m_download;
    std::unique_ptr<ClockTimer> m_timer;
    std::unique_ptr<ClockTimer> m_idleTimer;
};

} // namespace nivola::updates
