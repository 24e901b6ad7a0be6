#pragma once

#include "wallpapers/layer.h"

#include <QImage>
#include <QString>

namespace nivola::wallpapers {

// Reads one image of a day-long picture.
class DaylongImages {
public:
    virtual ~DaylongImages() = default;
    // The top-level image at `index` of the picture at `path`; a null image when the file cannot
    // be read or has no image there.
    virtual QImage image(const QString& path, int index) const = 0;
};

} // namespace nivola::wallpapers
