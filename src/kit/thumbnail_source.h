#pragma once

#include "kit/layer.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <optional>

namespace nivola::kit {

// Where picture tiles get their thumbnails: the wallpapers' files and their smaller previews.
// It lives as long as the program.
class ThumbnailSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // A text that changes whenever what `picture` would show changes (a download of the
    // picture or of its preview landed); the empty text for no picture. GUI thread.
    virtual QString thumbnailKey(const std::optional<QString>& picture) const = 0;
    // The image at `index` of `picture`, its longer side at most `side` pixels; nothing when
    // the file cannot be read. Called off the GUI thread, so it must not touch shared state.
    virtual std::optional<QImage> thumbnail(const QString& picture, int index, int side) const = 0;

Q_SIGNALS:
    // Something landed: keys may have changed.
    void changed();
};

} // namespace nivola::kit
