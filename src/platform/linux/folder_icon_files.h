#pragma once

#include "platform/folder_icon_marks.h"
#include "platform/layer.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace nivola::platform {

// The `.directory` side of a folder icon. The file is the user's too: our `Icon=` is merged into
// its "[Desktop Entry]" group, an icon it named before is kept aside in the file and put back
// when ours goes, and the file is removed only when we made it and nothing else is in it.
namespace directory_file {

constexpr qint64 largest = qint64(64) * 1024; // bytes; a larger file is left alone
inline constexpr char name[] = ".directory";

// `text` (empty: no file yet) with `icon` as its icon.
QByteArray withIcon(const QByteArray& text, const QString& icon);
// `text` with its icon taken out where the icon is a file under `ownIcons`; nothing when the
// file should go. `text` unchanged when its icon is not ours.
std::optional<QByteArray> withoutIcon(const QByteArray& text, const QString& ownIcons);
// The icon `text` names; nothing when it names none.
std::optional<QString> icon(const QByteArray& text);

} // namespace directory_file

// `path` lies inside the folder `folder` (both absolute and clean).
bool isInside(const QString& path, const QString& folder);

// The metadata side: through GIO, which reaches gvfs's metadata daemon on the session bus.
namespace gio_metadata {

// Sets or (an empty `iconUri`) unsets the folder's custom icon; false when GIO refused.
bool setIcon(const QString& folder, const QString& iconUri);
// The folder's custom icon as a URI; nothing when it has none or GIO cannot tell.
std::optional<QString> icon(const QString& folder);

} // namespace gio_metadata

} // namespace nivola::platform
