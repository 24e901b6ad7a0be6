#pragma once

#include "weather/layer.h"

#include <QImage>
#include <QSize>
#include <QString>

class QScreen;

namespace nivola::platform {
class DesktopBackground;
} // namespace nivola::platform

namespace nivola::weather {

// The screen saver's pictures as files: read only as large as the screen they fill.

// `file` is a picture that can be decoded: its header is read, nothing more.
bool readablePicture(const QString& file);

// `file` decoded to fill `pixels` keeping its proportions, the overflow cut evenly from both
// sides (Format_RGB32). The file is decoded at the size it is shown at, never whole. Null when it
// cannot be decoded. Any thread.
QImage fillingPicture(const QString& file, QSize pixels);
// `picture` scaled to fill `pixels` in the same way; null for a null picture. Any thread.
QImage fillingPicture(const QImage& picture, QSize pixels);

// The desktop's own picture on `screen`: its part of the root window's background, as `background`
// reads it; null where the desktop names none. GUI thread.
QImage desktopPictureOn(DesktopBackground& background, const QScreen& screen);

} // namespace nivola::weather
