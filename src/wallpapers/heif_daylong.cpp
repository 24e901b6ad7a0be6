#include "wallpapers/heif_daylong.h"

#include "wallpapers/layer.h"
#include "wallpapers/wallpapers_log.h"

#include <QFile>
#include <QSaveFile>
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

bool failed(const heif_error& error, const QString& path)
{
    if (error.code == heif_error_Ok)
        return false;
    qCWarning(lcWallpapers) << "HEIC" << path << error.message;
    return true;
}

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

QSize heifImageSize(const QString& path, int index)
{
    const std::optional<Opened> opened = openImage(path, index);
    if (!opened)
        return {};
    return {heif_image_handle_get_width(opened->handle.get()), heif_image_handle_get_height(opened->handle.get())};
}

QImage HeifDaylong::image(const QString& path, int index) const
{
    const std::optional<Opened> opened = openImage(path, index);
    if (!opened)
        return {};
    const Handle& handle = opened->handle;
    const int width = heif_image_handle_get_width(handle.get());
    const int height = heif_image_handle_get_height(handle.get());
    if (width <= 0 || height <= 0 || width > largestSide || height > largestSide)
        return {};
    heif_image* rawImage = nullptr;
    if (failed(heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr),
            path))
        return {};
    Image decoded(rawImage);
    int stride = 0;
    uint8_t* pixels = heif_image_get_plane(decoded.get(), heif_channel_interleaved, &stride);
    if (!pixels || heif_image_get_width(decoded.get(), heif_channel_interleaved) != width
        || heif_image_get_height(decoded.get(), heif_channel_interleaved) != height)
        return {};
    // The decoded pixels themselves, not a copy: a day part's 44 MB and their copying are spared.
    QImage result(
        pixels, width, height, stride, QImage::Format_RGB888,
        [](void* image) { heif_image_release(static_cast<heif_image*>(image)); }, decoded.get());
    if (result.isNull())
        return {};
    // The picture frees them now.
    static_cast<void>(decoded.release());
    return result;
}

bool writeHeif(const std::vector<QImage>& images, const QString& path, int quality)
{
    const Context context(heif_context_alloc());
    heif_encoder* rawEncoder = nullptr;
    if (!context
        || failed(heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder), path))
        return false;
    const Encoder encoder(rawEncoder);
    heif_encoder_set_lossy_quality(encoder.get(), quality);
    for (const QImage& each : images) {
        const QImage rgb = each.convertToFormat(QImage::Format_RGB888);
        heif_image* rawImage = nullptr;
        if (failed(heif_image_create(
                       rgb.width(), rgb.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &rawImage),
                path))
            return false;
        const Image image(rawImage);
        if (failed(heif_image_add_plane(image.get(), heif_channel_interleaved, rgb.width(), rgb.height(), 8), path))
            return false;
        int stride = 0;
        uint8_t* pixels = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
        for (int y = 0; y < rgb.height(); ++y)
            std::memcpy(pixels + std::ptrdiff_t(y) * stride, rgb.constScanLine(y), std::size_t(rgb.width()) * 3);
        if (failed(heif_context_encode_image(context.get(), image.get(), encoder.get(), nullptr, nullptr), path))
            return false;
    }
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
