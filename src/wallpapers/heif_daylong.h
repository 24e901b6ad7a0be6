#pragma once

#include "wallpapers/daylong_images.h"
#include "wallpapers/layer.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <vector>

namespace nivola::wallpapers {

// Day-long pictures as HEIC files: one top-level image a day part, in the order of their image
// index. Any thread.
class HeifDaylong final : public DaylongImages {
public:
    // Larger images are refused rather than decoded: a file from outside must not take gigabytes.
    static constexpr int largestSide = 16384;
    static constexpr int mostImages = 64;

    QImage image(const QString& path, int index) const override;
};

// How many top-level images the HEIC file at `path` holds; 0 when it cannot be read.
int heifImageCount(const QString& path);

// The pixel size of the top-level image at `index` of the HEIC file at `path`, read without
// decoding it; invalid when there is none.
QSize heifImageSize(const QString& path, int index);

// The top-level image at `index` of the HEIC file at `path`, its longer side at most `side`
// pixels, without decoding a larger image whole: from the smallest thumbnail the file keeps of it
// that reaches `side` (else its largest), or from the image itself when that is no larger. Null
// when there is neither. Any thread.
QImage heifThumbnail(const QString& path, int index, int side);

// Writes `images` as one HEIC file of that many top-level images, in order, at `quality` (0 to
// 100), each with the thumbnail `thumbnails` holds at its place, when it holds one there. False
// when it cannot be encoded or written.
bool writeHeif(
    const std::vector<QImage>& images, const QString& path, int quality, const std::vector<QImage>& thumbnails = {});

} // namespace nivola::wallpapers
