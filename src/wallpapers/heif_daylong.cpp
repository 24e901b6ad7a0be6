/*
 * Reads and writes HEIC files of several top-level images through libheif. The functions that read
 * one image go through openImage, which checks the index and returns a handle together with its
 * context; decoded then turns a handle into a QImage that takes over the decoded pixels. Writing
 * runs the other way: heifPicture copies a QImage into a libheif image, encoded adds that to the
 * context, and writeHeif sends the finished context to disk in one go. The unique_ptr aliases
 * release libheif objects on every early return.
 */
#include "wallpapers/heif_daylong.h"

#include "wallpapers/layer.h"
#include "wallpapers/wallpapers_log.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cstring>
#include <libheif/heif.h>
#include <memory>
#include <optional>
#include <vector>

namespace nivola::wallpapers {

namespace {

struct ContextFree {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleFree {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageFree {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
struct EncoderFree {
    void operator()(heif_encoder* encoder) const { heif_encoder_release(encoder); }
};
using Context = std::unique_ptr<heif_context, ContextFree>;
using Handle = std::unique_ptr<heif_image_handle, HandleFree>;
using Image = std::unique_ptr<heif_image, ImageFree>;
using Encoder = std::unique_ptr<heif_encoder, EncoderFree>;

// Logs an error with its path and returns true, so callers can chain it after `||` and leave at
// once. The message is logged but not passed on; callers see just an empty result or false.
bool failed(const heif_error& error, const QString& path)
{
    if (error.code == heif_error_Ok)
        return false;
    qCWarning(lcWallpapers) << "HEIC" << path << error.message;
    return true;
}

// heif_context_write calls this with the coded bytes, and `userdata` is the QSaveFile given to
// that call. A short write is reported as an error, which makes writeHeif cancel the file. The
// messages are literals because heif_error keeps only a pointer to its text.
heif_error writeTo(heif_context*, const void* data, size_t size, void* userdata)
{
    auto* out = static_cast<QSaveFile*>(userdata);
    if (out->write(static_cast<const char*>(data), qint64(size)) != qint64(size))
        return {heif_error_Encoding_error, heif_suberror_Cannot_write_output_data, "cannot write"};
    return {heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

} // namespace

namespace {

// The top-level image at `index` of the file at `path`, with the context that holds it.
struct Opened {
    // Members are destroyed in reverse order, so the handle goes before the context it came from.
    Context context;
    Handle handle;
};

std::optional<Opened> openImage(const QString& path, int index)
{
    Context context(heif_context_alloc());
    const QByteArray name = QFile::encodeName(path);
    if (!context || failed(heif_context_read_from_file(context.get(), name.constData(), nullptr), path))
        return std::nullopt;
    const int count = heif_context_get_number_of_top_level_images(context.get());
    // The count is bounded before it sizes the vector, and the index before it is used as a
    // subscript. Of 4 images, 0 to 3 pass; a file of 65 is refused whatever the index.
    if (index < 0 || index >= count || count > HeifDaylong::mostImages)
        return std::nullopt;
    std::vector<heif_item_id> ids(static_cast<std::size_t>(count));
    heif_context_get_list_of_top_level_image_IDs(context.get(), ids.data(), count);
    heif_image_handle* rawHandle = nullptr;
    if (failed(heif_context_get_image_handle(context.get(), ids[std::size_t(index)], &rawHandle), path))
        return std::nullopt;
    return Opened{std::move(context), Handle(rawHandle)};
}

} // namespace

int heifImageCount(const QString& path)
{
    Context context(heif_context_alloc());
    const QByteArray name = QFile::encodeName(path);
    if (!context || failed(heif_context_read_from_file(context.get(), name.constData(), nullptr), path))
        return 0;
    // Not held to mostImages: a file of 70 images counts as 70, though openImage refuses each of
    // them.
    return std::max(heif_context_get_number_of_top_level_images(context.get()), 0);
}

QSize heifImageSize(const QString& path, int index)
{
    const std::optional<Opened> opened = openImage(path, index);
    if (!opened)
        return {};
    return {heif_image_handle_get_width(opened->handle.get()), heif_image_handle_get_height(opened->handle.get())};
}

namespace {

// The pixels of the image `handle` stands for; null past the size limit or when it does not decode.
QImage decoded(const heif_image_handle* handle, const QString& path)
{
    // The handle knows the size without decoding, so an oversized image is turned away before
    // memory is taken for its pixels.
    const int width = heif_image_handle_get_width(handle);
    const int height = heif_image_handle_get_height(handle);
    if (width <= 0 || height <= 0 || width > HeifDaylong::largestSide || height > HeifDaylong::largestSide)
        return {};
    heif_image* rawImage = nullptr;
    // Interleaved RGB has three bytes a pixel, the layout Format_RGB888 expects below.
    if (failed(heif_decode_image(handle, &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr), path))
        return {};
    Image image(rawImage);
    int stride = 0;
    // The QImage below reads `height` rows of `width` pixels straight from this plane, so a plane
    // of another size than the handle announced would be read out of bounds. Rows may be padded,
    // hence the stride.
    uint8_t* pixels = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    if (!pixels || heif_image_get_width(image.get(), heif_channel_interleaved) != width
        || heif_image_get_height(image.get(), heif_channel_interleaved) != height)
        return {};
    // The decoded pixels themselves, not a copy: a day part's 44 MB and their copying are spared.
    QImage result(
        pixels, width, height, stride, QImage::Format_RGB888,
        [](void* pixelsOwner) { heif_image_release(static_cast<heif_image*>(pixelsOwner)); }, image.get());
    // A null QImage has not taken the pixels, so `image` must still free them here. Once the
    // picture is good, `image` has to let go, or they would be freed twice.
    if (result.isNull())
        return {};
    // The picture frees them now.
    static_cast<void>(image.release());
    return result;
}

int longerSide(const heif_image_handle* handle)
{
    return std::max(heif_image_handle_get_width(handle), heif_image_handle_get_height(handle));
}

} // namespace

QImage HeifDaylong::image(const QString& path, int index) const
{
    const std::optional<Opened> opened = openImage(path, index);
    if (!opened)
        return {};
    // The picture may outlive `opened`: it owns the decoded heif_image and needs neither handle
    // nor context.
    return decoded(opened->handle.get(), path);
}

QImage heifThumbnail(const QString& path, int index, int side)
{
    const std::optional<Opened> opened = openImage(path, index);
    if (!opened || side <= 0)
        return {};
    const heif_image_handle* main = opened->handle.get();
    const int count = std::min(heif_image_handle_get_number_of_thumbnails(main), HeifDaylong::mostImages);
    std::vector<heif_item_id> ids(static_cast<std::size_t>(std::max(count, 0)));
    if (count > 0)
        heif_image_handle_get_list_of_thumbnail_IDs(main, ids.data(), count);
    // The smallest that reaches `side`, else the largest.
    Handle chosen;
    for (const heif_item_id id : ids) {
        heif_image_handle* raw = nullptr;
        // A thumbnail that cannot be opened is passed over without a log line, as another may
        // still do.
        if (heif_image_handle_get_thumbnail(main, id, &raw).code != heif_error_Ok)
            continue;
        Handle thumbnail(raw);
        const int length = longerSide(thumbnail.get());
        const int kept = chosen ? longerSide(chosen.get()) : 0;
        // While the kept one is below `side`, any longer one wins; after that only a shorter one
        // that still reaches `side` does. For side 300 and lengths 160, 640, 320, 200, the choice
        // goes 160, 640, 320 and stays there.
        const bool better = !chosen || (kept < side ? length > kept : length >= side && length < kept);
        if (better)
            chosen = std::move(thumbnail);
    }
    // The main image is considered only when no thumbnail could be opened. A chosen thumbnail that
    // fails to decode gives a null image, with no second try.
    QImage image;
    if (chosen)
        image = decoded(chosen.get(), path);
    else if (longerSide(main) <= side)
        image = decoded(main, path);
    // Only shrinks: 320 by 180 with side 160 becomes 160 by 90, while a smaller picture keeps its
    // size.
    if (!image.isNull() && std::max(image.width(), image.height()) > side)
        image = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

namespace {

// `picture` as libheif holds an image to encode; none when it cannot be made.
Image heifPicture(const QImage& picture, const QString& path)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    heif_image* rawImage = nullptr;
    if (failed(
            heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &rawImage),
            path))
        return {};
    Image image(rawImage);
    if (failed(heif_image_add_plane(image.get(), heif_channel_interleaved, rgb.width(), rgb.height(), 8), path))
        return {};
    int stride = 0;
    uint8_t* pixels = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    // Copied row by row because the two row lengths can differ: at width 5 a row has 15 bytes of
    // pixels, but QImage pads it to 16 and libheif uses its own stride. The offset is widened
    // first so that it cannot overflow an int.
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(pixels + std::ptrdiff_t(y) * stride, rgb.constScanLine(y), std::size_t(rgb.width()) * 3);
    return image;
}

// Encodes `picture` into `context` as an image of its own; its handle, none when it did not encode.
Handle encoded(heif_context* context, heif_encoder* encoder, const QImage& picture, const QString& path)
{
    // Needed only while encoding; the coded image stays in `context`, and the returned handle lets
    // writeHeif attach a thumbnail to it.
    const Image image = heifPicture(picture, path);
    heif_image_handle* rawHandle = nullptr;
    if (!image || failed(heif_context_encode_image(context, image.get(), encoder, nullptr, &rawHandle), path))
        return {};
    return Handle(rawHandle);
}

} // namespace

bool writeHeif(
    const std::vector<QImage>& images, const QString& path, int quality, const std::vector<QImage>& thumbnails)
{
    const Context context(heif_context_alloc());
    heif_encoder* rawEncoder = nullptr;
    if (!context
        || failed(heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder), path))
        return false;
    const Encoder encoder(rawEncoder);
    // Set once before the loop, so pictures and thumbnails share this quality.
    heif_encoder_set_lossy_quality(encoder.get(), quality);
    for (std::size_t i = 0; i < images.size(); ++i) {
        const Handle image = encoded(context.get(), encoder.get(), images[i], path);
        if (!image)
            return false;
        if (i >= thumbnails.size() || thumbnails[i].isNull())
            continue;
        // libheif makes a thumbnail only by scaling a picture down: it is handed one twice as large.
        const QImage picture = thumbnails[i].convertToFormat(QImage::Format_RGB888);
        // A 320 by 180 thumbnail is handed over as 640 by 360 with a limit of 320 for the longer
        // side, which brings it back to 320 by 180.
        const Image larger = heifPicture(picture.scaled(picture.size() * 2), path);
        heif_image_handle* rawThumbnail = nullptr;
        if (!larger
            || failed(heif_context_encode_thumbnail(context.get(), larger.get(), image.get(), encoder.get(), nullptr,
                          std::max(picture.width(), picture.height()), &rawThumbnail),
                path))
            return false;
        const Handle thumbnail(rawThumbnail);
    }
    // Opened only after all encoding has succeeded. QSaveFile writes to a temporary file and
    // replaces `path` on commit, so a failure leaves an earlier file as it was.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    heif_writer writer{1, writeTo};
    if (failed(heif_context_write(context.get(), &writer, &out), path)) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

} // namespace nivola::wallpapers
