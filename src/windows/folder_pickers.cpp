/*
 * Asks the user for folders or a picture, first through the desktop portal on the session bus and,
 * if that gives no reply, through Qt's own dialog. askPortal() turns the portal's asynchronous
 * exchange into a blocking call: it subscribes to the Response signal, sends OpenFile, then runs a
 * local event loop until answered() stores the result and ends it. An absent result means the
 * portal could not be used, while an empty list means the user cancelled; only the first leads to
 * the fallback dialog.
 */
#include "windows/folder_pickers.h"

#include "core/language_choice.h"
#include "texts/language.h"
#include "texts/strings.h"
#include "windows/layer.h"
#include "windows/window_texts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QStandardPaths>
#include <QUrl>

namespace nivola::windows {

using namespace Qt::StringLiterals;

namespace {

const QString portalService = u"org.freedesktop.portal.Desktop"_s;
const QString portalPath = u"/org/freedesktop/portal/desktop"_s;
const QString chooserInterface = u"org.freedesktop.portal.FileChooser"_s;
const QString requestInterface = u"org.freedesktop.portal.Request"_s;
// Covers only the reply that the request was accepted; the user may take as long as they like to
// choose.
constexpr int callTimeout = 10'000; // ms, for the call that opens the panel

QString desktopFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

// Builds a filter in Qt's form, a title followed by patterns in brackets such as "(*.png *.jpg)",
// from the formats this Qt installation can read.
QString imageFilter()
{
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns.append(u"*."_s + QString::fromLatin1(format));
    return folderTexts().pickPicture + u" ("_s + patterns.join(u' ') + u')';
}

} // namespace

// Created at the first call and kept until the program ends, so the reference stays valid and all
// callers share one waiting state.
FolderPickers& FolderPickers::desktop()
{
    static DesktopFolderPickers pickers;
    return pickers;
}

QStringList DesktopFolderPickers::pickFolders()
{
    // A cancelled portal panel returns an empty list here, which still counts as an answer, so no
    // second dialog opens.
    if (std::optional<QStringList> chosen = askPortal(folderTexts().pickFolders, true))
        return *chosen;
    const std::unique_ptr<QFileDialog> dialog = folderDialog(QApplication::activeWindow(), desktopFolder());
    return dialog->exec() == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
}

std::unique_ptr<QFileDialog> folderDialog(QWidget* parent, const QString& folder)
{
    auto dialog = std::make_unique<QFileDialog>(parent, folderTexts().pickFolders, folder);
    dialog->setFileMode(QFileDialog::Directory);
    // A desktop's own panel chooses a single folder; Qt's chooses several once its views let
    // more than one be selected.
    dialog->setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    dialog->setLabelText(QFileDialog::Accept, folderTexts().use);
    // These are the object names of the views inside Qt's dialog, which exist as children because
    // the native dialog is switched off above. A view that is not found is skipped.
    for (const QString& name : {u"listView"_s, u"treeView"_s}) {
        if (auto* view = dialog->findChild<QAbstractItemView*>(name))
            view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    return dialog;
}

std::optional<QString> DesktopFolderPickers::pickPicture()
{
    if (std::optional<QStringList> chosen = askPortal(folderTexts().pickPicture, false))
        return chosen->isEmpty() ? std::nullopt : std::optional(chosen->front());
    const QString file = QFileDialog::getOpenFileName(
        QApplication::activeWindow(), folderTexts().pickPicture, QString(), imageFilter());
    return file.isEmpty() ? std::nullopt : std::optional(file);
}

// Returns nothing if the bus is missing, the call fails, or a panel is already open; the callers
// then use Qt's dialog. `folders` selects directories and allows several, otherwise a single file
// is asked for.
std::optional<QStringList> DesktopFolderPickers::askPortal(const QString& title, bool folders)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || m_waiting)
        return std::nullopt;
    static int serial = 0;
    const QString token = u"nivola"_s + QString::number(++serial);
    // The portal derives the request's path from the caller's bus name, without the colon and with
    // dots replaced: ":1.42" becomes "1_42", so the first request ends in "1_42/nivola1".
    QString sender = bus.baseService().mid(1);
    sender.replace(u'.', u'_');
    QString handle = u"/org/freedesktop/portal/desktop/request/"_s + sender + u'/' + token;
    // Listening before the call: the answer may come before the call returns.
    bus.connect(portalService, handle, requestInterface, u"Response"_s, this, SLOT(answered(QDBusMessage)));

    QVariantMap options{
        {u"handle_token"_s, token}, {u"modal"_s, true}, {u"multiple"_s, folders}, {u"directory"_s, folders}};
    if (folders) {
        options.insert(u"accept_label"_s, folderTexts().use);
        // The portal takes this path as a byte string that ends in a null byte, hence the encoding
        // and the extra character.
        if (!desktopFolder().isEmpty())
            options.insert(u"current_folder"_s, QFile::encodeName(desktopFolder()) + '\0');
    }
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, chooserInterface, u"OpenFile"_s);
    call << QString() << title << options;
    const QDBusMessage reply = bus.call(call, QDBus::Block, callTimeout);
    // An error or a timeout ends here. The subscription is removed so that a late Response cannot
    // reach answered().
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        bus.disconnect(portalService, handle, requestInterface, u"Response"_s, this, SLOT(answered(QDBusMessage)));
        return std::nullopt;
    }
    // An older portal names its own request.
    const QString given = qvariant_cast<QDBusObjectPath>(reply.arguments().constFirst()).path();
    // The path worked out above was only a prediction; if the reply names another, the
    // subscription moves there.
    if (!given.isEmpty() && given != handle) {
        bus.disconnect(portalService, handle, requestInterface, u"Response"_s, this, SLOT(answered(QDBusMessage)));
        handle = given;
        bus.connect(portalService, handle, requestInterface, u"Response"_s, this, SLOT(answered(QDBusMessage)));
    }

    // Drops the previous panel's answer. A Response that came during the call is not lost:
    // QDBus::Block runs no event loop, so its delivery waits for the loop below.
    m_answer.reset();
    QEventLoop waiting;
    // Lets answered() end the loop, and marks a panel as open for any call made while the loop
    // runs. It points to a local object, so it is cleared before returning.
    m_waiting = &waiting;
    // A portal that goes away answers nothing: the panel counts as cancelled.
    QDBusServiceWatcher watcher(portalService, bus, QDBusServiceWatcher::WatchForUnregistration);
    connect(&watcher, &QDBusServiceWatcher::serviceUnregistered, &waiting, &QEventLoop::quit);
    if (!m_answer)
        waiting.exec();
    m_waiting = nullptr;
    bus.disconnect(portalService, handle, requestInterface, u"Response"_s, this, SLOT(answered(QDBusMessage)));
    return m_answer.value_or(QStringList());
}

// Runs inside the loop of askPortal(). The first argument is the response code, where 0 means
// success; any other code leaves the list empty, as a cancel does.
void DesktopFolderPickers::answered(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    QStringList files;
    if (arguments.size() >= 2 && arguments[0].toUInt() == 0) {
        const QVariantMap results = qdbus_cast<QVariantMap>(arguments[1]);
        for (const QString& uri : results.value(u"uris"_s).toStringList()) {
            const QUrl url(uri);
            // Callers work with file paths, so an address that names no local file is dropped.
            if (url.isLocalFile())
                files.append(url.toLocalFile());
        }
    }
    // Stored before the loop is told to quit, because askPortal() reads it as soon as the loop
    // returns.
    m_answer = files;
    if (m_waiting)
        m_waiting->quit();
}

} // namespace nivola::windows
