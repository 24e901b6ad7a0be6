/*
 * Runs the update cycle: asks the server for the latest release, downloads a newer one, has it
 * proved and unpacked on a worker thread, and swaps it in when the user is away or asks for it.
 * Control passes from `check` through `download`, `stage` and `staged` to `install`, and
 * `m_working` stays true from the request until a result or failure so that cycles do not overlap.
 * `m_ready` and `m_staged` are set together and mark a release waiting to be installed. Slow work
 * runs on detached threads that hold copies of what they need and report back through the event
 * loop.
 */
#include "updates/updates.h"

#include "network/request_runner.h"
#include "network/transfer_error.h"
#include "network/web_request.h"
#include "platform/bounded_json.h"
#include "platform/clock.h"
#include "platform/screen_state.h"
#include "platform/thread_start.h"
#include "updates/download_check.h"
#include "updates/layer.h"
#include "updates/updates_log.h"
#include "updates/versions.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPromise>
#include <memory>
#include <nlohmann/json.hpp>
#include <utility>

namespace nivola::updates {

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype largestReply = qsizetype(64) * 1024;

// A key that is absent or holds something other than text, such as a number or null, gives
// nothing.
std::optional<QString> textMember(const nlohmann::json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

} // namespace

// Resumed with the package probe's answer, or with none when the updater is destroyed first.
class Updates::PackagedAnswer {
public:
    explicit PackagedAnswer(Updates& updates)
        : m_updates(updates)
    {
    }
    // Once the answer is known a coroutine goes straight on; before that its handle waits in the
    // updater's list.
    bool await_ready() const noexcept { return m_updates.m_packaged.has_value(); }
    void await_suspend(std::coroutine_handle<> waiting) { m_updates.m_waitingForPackage.push_back(waiting); }
    std::optional<bool> await_resume() const noexcept { return m_updates.m_packaged; }

private:
    Updates& m_updates;
};

Updates::Updates(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

Updates::~Updates()
{
    // Handles are in the list only while there is no answer, so each coroutine resumed here gets
    // an empty optional and must return without touching the updater. Left suspended, they would
    // never finish.
    for (const auto waiting : std::exchange(m_waitingForPackage, {}))
        waiting.resume();
}

void Updates::start()
{
    // Called only to start the probe early; the returned awaiter is not needed here.
    packagedProgram();
    if (!runsReadOnly(m_services.program, m_services.layout))
        removeLeftovers(m_services.layout, m_services.layout.releaseOf(m_services.program).value_or(QString()));
    check();
    m_timer = m_services.clock.start(checkSeconds, Clock::Repeat::repeating, [this] { check(); });
    m_idleTimer = m_services.clock.start(idleCheckSeconds, Clock::Repeat::repeating, [this] { installIfAway(false); });
    if (m_services.screen) {
        // The screen going dark or being locked counts as being away, so the idle time is not
        // asked for.
        connect(m_services.screen, &ScreenState::displaysAsleepChanged, this, [this](bool asleep) {
            if (asleep)
                installIfAway(true);
        });
        connect(m_services.screen, &ScreenState::lockedChanged, this, [this](bool locked) {
            if (locked)
                installIfAway(true);
        });
    }
}

// Asked once, off the GUI thread (dpkg-query may take seconds): the package that owns the
// program does not change while it runs. The watcher is ours, so an answer that comes after
// the updater has gone reaches nothing.
Updates::PackagedAnswer Updates::packagedProgram()
{
    if (!m_packagedAsked) {
        m_packagedAsked = true;
        auto promise = std::make_shared<QPromise<bool>>();
        auto* watcher = new QFutureWatcher<bool>(this);
        connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
            // Stored before the waiting coroutines resume, as they read it at once. The list is
            // emptied first, so a coroutine that waits again cannot disturb the loop.
            m_packaged = watcher->result();
            watcher->deleteLater();
            for (const auto waiting : std::exchange(m_waitingForPackage, {}))
                waiting.resume();
        });
        watcher->setFuture(promise->future());
        promise->start();
        // The worker shares the promise and copies the probe and the path, so it can outlive the
        // updater. Without a probe the answer is false: no package owns the program.
        std::thread worker
            = startThread("nivola-package", [promise, probe = m_services.packaged, program = m_services.program] {
                  promise->addResult(probe && probe(program));
                  promise->finish();
              });
        worker.detach();
    }
    return PackagedAnswer(*this);
}

void Updates::tellWhyNot(const QString& why)
{
    // The checks repeat on a timer, so the reason is logged only the first time.
    if (!m_toldWhyNot)
        qCInfo(lcUpdates).noquote() << "No updates:" << why;
    m_toldWhyNot = true;
}

QCoro::Task<> Updates::check()
{
    // Nothing to do while a cycle runs or a release waits to be installed. After a failed install
    // the checks stop too, so the same release is not fetched and tried again at each interval.
    if (m_working || m_ready || (m_state == State::failed && m_problem == Problem::install))
        co_return;
    // Set before the first suspension, so a second check that comes while the probe is still
    // running returns at once.
    m_working = true;
    const std::optional<bool> owned = co_await packagedProgram();
    if (!owned)
        co_return; // the updater is going
    // From here on the updater may be destroyed during an await, so `self` is tested before any
    // member is used again.
    const QPointer<Updates> self(this);
    m_working = false;
    // Nothing is asked for either; a check the user asked for shows why.
    if (*owned) {
        tellWhyNot(u"a system package owns the program; the package manager keeps it up to date"_s);
        setState(State::failed, Problem::packaged);
        co_return;
    }
    if (m_services.keys.empty()) {
        tellWhyNot(u"this build trusts no release key, so it asks for no update"_s);
        setState(State::failed, Problem::notInApplications);
        co_return;
    }
    if (runsReadOnly(m_services.program, m_services.layout)) {
        setState(State::failed, Problem::notInApplications);
        m_services.events.reportError(u"update"_s, std::nullopt,
            {{u"reason"_s, u"not in applications"_s},
                {u"folder"_s, QFileInfo(QFileInfo(m_services.program).path()).fileName()}});
        co_return;
    }
    // Stays true past the end of this coroutine when a download starts; `staged` or
    // `downloadFailed` clears it.
    m_working = true;
    setState(State::checking);

    WebRequest request;
    request.url = m_services.apiBase;
    // Adds a slash only where the base path lacks one: "/v1" and "/v1/" both give "/v1/api/app".
    request.url.setPath(request.url.path() + (request.url.path().endsWith(u'/') ? u""_s : u"/"_s) + u"api/app"_s);
    WebAnswer answer;
    try {
        answer = co_await m_services.runner.fetchWithBackup(request);
    } catch (const TransferError& error) {
        if (self)
            checkFailed(error.reported(), {});
        co_return;
    }
    if (!self)
        co_return;
    if (answer.status != network::okStatus) {
        checkFailed(std::nullopt, {{u"status"_s, answer.status}});
        co_return;
    }
    QString error;
    const std::optional<Release> release = decode(answer.data, error);
    if (!release) {
        checkFailed(ReportedError{error, u"DecodingError"_s, std::nullopt}, {});
        co_return;
    }
    const QUrl url(release->url, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"https" || url.host().isEmpty()) {
        checkFailed(std::nullopt, {{u"reason"_s, u"bad url"_s}});
        co_return;
    }
    // An equal or older version on the server is no update, so a check does not lead to a
    // downgrade.
    if (compareVersions(release->latest, m_services.version) <= 0) {
        m_working = false;
        setState(State::upToDate);
        co_return;
    }
    setState(State::downloading);
    m_services.events.capture(u"update found"_s, {{u"version"_s, release->latest}, {u"from"_s, m_services.version}});
    download(*release);
}

std::optional<Updates::Release> Updates::decode(const QByteArray& body, QString& error) const
{
    // The size is tested before parsing, so a huge reply costs no parsing time or memory.
    if (body.size() > largestReply) {
        error = u"The reply is too large"_s;
        return std::nullopt;
    }
    const auto document = parseJsonOrDiscarded<nlohmann::json>(body);
    if (!document.is_object()) {
        error = u"The reply is not a JSON object"_s;
        return std::nullopt;
    }
    const auto latest = textMember(document, "latest");
    const auto minimum = textMember(document, "minimum");
    const auto url = textMember(document, "url");
    if (!latest || !minimum || !url) {
        error = u"The reply lacks latest, minimum or url"_s;
        return std::nullopt;
    }
    // The sum and the signature may be missing here; the download's proof then fails closed.
    return Release{*latest, *url, textMember(document, "sha256").value_or(QString()),
        textMember(document, "signature").value_or(QString()).toLatin1()};
}

void Updates::checkFailed(const std::optional<ReportedError>& error, const QVariantMap& properties)
{
    m_services.events.reportError(u"update check"_s, error, properties);
    m_working = false;
    setState(State::failed, Problem::offline);
}

void Updates::download(const Release& release)
{
    // The callback may use `this` because the updater owns the download, and destroying a download
    // tells nothing. On failure the object is left in place rather than destroyed inside its own
    // callback; the next download replaces it.
    m_download = std::make_unique<ReleaseDownload>(m_services.network, m_services.clock, m_services.events,
        QUrl(release.url), m_services.layout.root, m_services.download, nullptr,
        [this, release](const ReleaseDownload::Result& result) {
            if (result.failure)
                downloadFailed(release.latest, *result.failure, result.error);
            else
                stage(release, result.file);
        });
}

// Proves and unpacks the tarball off the GUI thread, then removes it, before anything is installed.
void Updates::stage(const Release& release, const QString& tarball)
{
    // The manifest is built from the server's reply, with the file name taken from the last piece
    // of the address. A signature made for another version, hash or name therefore does not fit.
    const ReleaseManifest manifest{release.latest, release.sha256, QUrl(release.url).fileName()};
    const SigningKeys keys = m_services.keys;
    const QString running = m_services.version;
    const QString releases = m_services.layout.releases();
    const QPointer<Updates> self(this);
    QByteArray signature = release.signature;
    // The lambda uses only local copies and not `this`, so the thread can finish after the updater
    // has gone.
    std::thread worker = startThread("nivola-update", [=] {
        std::variant<StagedRelease, InstallFailure> result = InstallFailure::unverified;
        if (const auto failure = checkDownload(tarball, manifest, signature, keys, running))
            result = *failure;
        else
            result = unpackRelease(tarball, releases, manifest.version);
        // Removed whether or not the proof and unpacking succeeded, since destroying the download
        // keeps a file it has handed over.
        ReleaseDownload::remove(tarball);
        // Posted to the application object, which lives on the GUI thread, so `self` is tested and
        // used only there.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, release, result] {
                if (self)
                    self->staged(release, result);
            },
            Qt::QueuedConnection);
    });
    worker.detach();
}

void Updates::staged(const Release& release, const std::variant<StagedRelease, InstallFailure>& result)
{
    // The tarball is already gone by now, so the download that fetched it can go too.
    m_download.reset();
    if (const auto* failure = std::get_if<InstallFailure>(&result)) {
        downloadFailed(release.latest, *failure, std::nullopt);
        return;
    }
    m_staged = std::get<StagedRelease>(result);
    m_ready = release.latest;
    m_working = false;
    setState(State::ready);
    m_services.events.capture(u"update ready"_s, {{u"version"_s, release.latest}});
    // The user may have been idle for long enough already, so there is no need to wait for the
    // next idle check.
    installIfAway(false);
}

void Updates::downloadFailed(const QString& latest, InstallFailure failure, const std::optional<ReportedError>& error)
{
    m_working = false;
    // A revoked key gets a problem of its own; other failures show as a plain download problem,
    // with the exact reason going to the events.
    setState(State::failed, failure == InstallFailure::revoked ? Problem::revoked : Problem::download);
    const QString reason = installFailureName(failure);
    m_services.events.capture(u"update failed"_s, {{u"version"_s, latest}, {u"reason"_s, reason}});
    m_services.events.reportError(u"update download"_s,
        error.value_or(ReportedError{reason, u"InstallFailure"_s, std::nullopt}), {{u"version"_s, latest}});
}

bool Updates::install(const QString& when)
{
    if (!m_ready || !m_staged)
        return false;
    const QString version = *m_ready;
    const std::optional<InstallFailure> failure = swapIn(m_services.layout, *m_staged, m_services.events);
    // Cleared on success and failure alike, so a staged release is tried once. The version was
    // copied above because the events still need it.
    m_ready.reset();
    m_staged.reset();
    if (!failure) {
        m_services.events.capture(u"update installed"_s, {{u"version"_s, version}, {u"when"_s, when}});
        return true;
    }
    m_services.events.capture(u"update failed"_s, {{u"version"_s, version}, {u"reason"_s, u"replace"_s}});
    m_services.events.reportError(u"update install"_s,
        ReportedError{installFailureName(*failure), u"InstallFailure"_s, std::nullopt}, {{u"version"_s, version}});
    setState(State::failed, Problem::install);
    return false;
}

// Needs a waiting release and no open window. With `away` false the idle time must also be known
// and reach `idleInstallSeconds`; an unknown idle time counts as not idle.
void Updates::installIfAway(bool away)
{
    if (!m_ready || windowOpen())
        return;
    if (!away) {
        const std::optional<double> idle = m_services.idleSeconds ? m_services.idleSeconds() : std::nullopt;
        if (!idle || *idle < idleInstallSeconds)
            return;
    }
    if (install(away ? u"away"_s : u"idle"_s))
        relaunch();
}

// The user asked for this, so neither an open window nor the idle time holds it back. False means
// nothing was swapped in and the program keeps running.
bool Updates::installNow()
{
    if (!install(u"now"_s))
        return false;
    relaunch();
    return true;
}

void Updates::relaunch()
{
    // The new version is already in place, so a failed start is only logged and this process quits
    // either way.
    if (!m_services.relaunch(m_services.layout.currentProgram(), m_services.pid))
        qCWarning(lcUpdates) << "The new version could not be started; it starts with the next launch";
    if (m_services.quit)
        m_services.quit();
}

void Updates::setState(State state, Problem problem)
{
    // Listeners hear only of real changes, and both fields are set before the signal so that a
    // slot reads a matching pair.
    if (m_state == state && m_problem == problem)
        return;
    m_state = state;
    m_problem = problem;
    Q_EMIT stateChanged();
}

} // namespace nivola::updates
