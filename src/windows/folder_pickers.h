#pragma once

#include "windows/layer.h"

#include <QDBusMessage>
#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QFileDialog;
class QWidget;

namespace nivola::windows {

// The open panels of the folders tab: the desktop portal's file chooser where one answers on the
// session bus, else Qt's own dialog. Each waits for the user's answer. GUI thread.
class FolderPickers {
public:
    virtual ~FolderPickers() = default;

    // The folders the user chose, several at once, starting in the Desktop folder; empty when
    // the panel was cancelled.
    virtual QStringList pickFolders() = 0;
    // The picture the user chose; nothing when cancelled.
    virtual std::optional<QString> pickPicture() = 0;

    // The program's pickers.
    static FolderPickers& desktop();
};

} // namespace nivola::windows

namespace nivola::windows {

// The desktop portal's file chooser (org.freedesktop.portal.FileChooser) while one answers on
// the session bus, else Qt's dialog.
class DesktopFolderPickers final : public QObject, public FolderPickers {
    Q_OBJECT
public:
    using QObject::QObject;

    QStringList pickFolders() override;
    std::optional<QString> pickPicture() override;

private Q_SLOTS:
    void answered(const QDBusMessage& message);

private:
    // The files chosen in the portal's panel; nothing when no portal answered.
    std::optional<QStringList> askPortal(const QString& title, bool folders);

    QEventLoop* m_waiting = nullptr;
    std::optional<QStringList> m_answer;
};

// Qt's own folder panel, opened on `folder`, in which several folders are chosen at once.
std::unique_ptr<QFileDialog> folderDialog(QWidget* parent, const QString& folder);

} // namespace nivola::windows
