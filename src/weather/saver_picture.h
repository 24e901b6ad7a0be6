#pragma once

#include "weather/layer.h"

#include <QImage>
#include <QSize>
#include <QString>

namespace nivola::weather {

// The screen saver's pictures as files: read only as large as the screen they fill.

// `file` is a picture that can be decoded: its header is read, nothing more.
bool readablePicture(const QString& file);

// `file` decoded to fill `pixels` keeping its proportions, the overflow cut evenly from both
// sides (Format_RGB32). The file is decoded at the size it is shown at, never whole. Null when it
// cannot be decoded. Any thread.
QImage fillingPicture(const QString& file, QSize pixels);

} // namespace nivola::weather
