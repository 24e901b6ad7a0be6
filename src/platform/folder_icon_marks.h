#pragma once

#include "platform/layer.h"

#include <QString>
#include <memory>
#include <optional>

namespace nivola::platform {

// A folder's custom icon as the desktop's file managers read it: GIO's "metadata::custom-icon"
// (GTK file managers, through gvfs) and `Icon=` in the folder's `.directory` (Dolphin). File
// managers reading neither show no icon. GUI thread.
class FolderIconMarks {
public:
    virtual ~FolderIconMarks() = default;

    // Shows the picture file `icon` as the icon of the folder `folder`; false when neither way
    // took it.
    virtual bool set(const QString& folder, const QString& icon) = 0;
    // Takes the icon off `folder` where it is a file under `ownIcons`, leaving any other icon
    // alone; false when the folder is not there or an icon of ours is still on it.
    virtual bool remove(const QString& folder, const QString& ownIcons) = 0;
    // The picture file shown as `folder`'s icon, GIO's first; nothing when it names none.
    virtual std::optional<QString> icon(const QString& folder) const = 0;
};

// Both ways at once: GIO's metadata where gvfs answers, and the folder's `.directory`.
std::unique_ptr<FolderIconMarks> desktopFolderIconMarks();

} // namespace nivola::platform
