#pragma once

#include "windows/layer.h"

#include <QUrl>
#include <QWidget>
#include <functional>

class QAbstractButton;

namespace nivola::core {
class UsageEvents;
} // namespace nivola::core

namespace nivola::platform {
class Clock;
} // namespace nivola::platform

namespace nivola::texts {
enum class Language;
} // namespace nivola::texts

namespace nivola::windows {

class CutText;

// Where the self-updater stands.
enum class UpdateState { ready, failed, idle, checking, upToDate, downloading };
// Why it failed.
enum class UpdateProblem { notInApplications, offline, download, install, revoked, packaged };

// What the update button shows.
enum class UpdateContent {
    checkButton, // "Check for updates"
    checking,
    upToDate,
    problemLine, // the problem's message, after the user asked
    downloading,
    restartButton, // "Restart to update"
    installProblem, // the message and "Download"
    revoked, // the message and "Contact support"
};

// The content for the updater's `state` (`problem` is read only when it failed), `asked` while
// the user's own check and the few seconds after it run. Outcomes of a check show only when
// asked; a new version, its download and the problems the user must act on show always.
UpdateContent updateContent(UpdateState state, UpdateProblem problem, bool asked);
// The problem's message in the current language.
QString problemMessage(UpdateProblem problem);
// The web page that offers the newest build, in `language`.
QUrl downloadAddress(const QUrl& base, Language language);
// The start of a mail to support about an update that cannot be installed: the running program
// and system, then room to write.
QString supportMailBody(const QString& version, const QString& build);

// The compact control at the end of the tab bar that shows the self-updater: a quiet button to
// check, the outcome of a check the user asked for (for a few seconds), the download's progress,
// a prominent button to restart into a new version, or a problem with a way out.
class UpdateButton final : public QWidget {
    Q_OBJECT
public:
    static constexpr double resultSeconds = 4; // an asked-for outcome shows this long
    static inline const QString mailSubject = QStringLiteral("Nivola install problem");

    // The clock and the events outlive the button; `webBase` answers where the program's web
    // pages are asked for now.
    UpdateButton(Clock& clock, UsageEvents& events, std::function<QUrl()> webBase, QWidget* parent = nullptr);

    // Follows the updater; `problem` is read only when it failed.
    void setState(UpdateState state, UpdateProblem problem);
    // The check that `checkRequested` asked for has ended: its outcome shows for a few seconds.
    void checkFinished();

    bool asked() const { return m_asked; }
    UpdateContent content() const { return m_content; }
    QAbstractButton* checkButton() const { return m_check; }
    QAbstractButton* restartButton() const { return m_restart; }
    QAbstractButton* downloadButton() const { return m_download; }
    // None when the build names no address to mail.
    QAbstractButton* supportButton() const { return m_support; }
    // The text shown now; empty while a button alone shows.
    QString statusText() const;

Q_SIGNALS:
    // The user asked for a release check; answer with `checkFinished` when it ends.
    void checkRequested();
    // Install the staged update now and relaunch into it.
    void installRequested();

private:
    void present(UpdateContent content);
    void setAsked(bool asked);
    void openDownloadPage();

    Clock& m_clock;
    UsageEvents& m_events;
    std::function<QUrl()> m_webBase;
    UpdateState m_state = UpdateState::idle;
    UpdateProblem m_problem = UpdateProblem::offline;
    bool m_asked = false;
    UpdateContent m_content = UpdateContent::checkButton;
    QAbstractButton* m_check;
    QAbstractButton* m_restart;
    CutText* m_status; // checking and downloading
    QWidget* m_upToDate;
    CutText* m_problemLine;
    QWidget* m_installRow;
    QAbstractButton* m_download;
    QWidget* m_revokedRow;
    QAbstractButton* m_support = nullptr;
};

} // namespace nivola::windows
