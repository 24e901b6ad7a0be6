#include "platform/x11/root_desktop_pictures.h"

#include "platform/bounded_json.h"
#include "platform/layer.h"
#include "platform/log.h"
#include "platform/x11/atoms.h"
#include "platform/x11/connection.h"
#include "platform/x11/pixel_layout.h"
#include "platform/x11/properties.h"

#include <QImage>
#include <QImageReader>
#include <QSocketNotifier>
#include <algorithm>
#include <array>
#include <map>
#include <nlohmann/json.hpp>
#include <xcb/randr.h>

namespace nivola::platform::x11 {

// Which file was filled into which monitor's rectangle of one pixmap. Named, not in the anonymous
// namespace, since RootDesktopPictures keeps one.
namespace picture_record {

struct Record {
    xcb_pixmap_t pixmap = XCB_PIXMAP_NONE;
    struct Shown {
        QRect area;
        QString file;
    };
    std::map<QString, Shown> screens; // by monitor name
};

} // namespace picture_record

namespace {

using Monitor = RootDesktopPictures::Monitor;
using picture_record::Record;

// Where the record of which file is on which monitor is kept on the root.
constexpr char recordName[] = "_NIVOLA_DESKTOP_PICTURES";
// The longest record read, in 32-bit units: far more than any number of monitors needs.
constexpr uint32_t recordLongestWords = 16 * 1024;
// The largest picture file decoded, in pixels per side, before it is scaled to its monitor.
constexpr int largestSide = 16 * 1024;
// The largest root drawn, in pixels: three 4K screens side by side fit.
constexpr qint64 largestRoot = 32LL * 1024 * 1024;

QRect rootArea(xcb_connection_t* c, xcb_window_t root)
{
    const Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, root), nullptr));
    return geometry ? QRect(0, 0, geometry->width, geometry->height) : QRect();
}

// The active monitors; the whole root as one unnamed monitor without RandR 1.5.
std::vector<Monitor> monitors(xcb_connection_t* c, xcb_window_t root)
{
    std::vector<Monitor> result;
    const Reply<xcb_randr_get_monitors_reply_t> reply(
        xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, root, 1), nullptr));
    if (reply) {
        for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem > 0;
             xcb_randr_monitor_info_next(&it)) {
            const QRect area(it.data->x, it.data->y, it.data->width, it.data->height);
            if (!area.isEmpty())
                result.push_back({atomName(c, it.data->name), area});
        }
    }
    if (result.empty())
        result.push_back({QString(), rootArea(c, root)});
    return result;
}

std::optional<xcb_pixmap_t> pixmapProperty(xcb_connection_t* c, xcb_window_t root, xcb_atom_t name)
{
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, name, XCB_ATOM_PIXMAP, 0, 1), nullptr));
    const std::optional<uint32_t> pixmap = readCardinal(propertyValue(reply.get()), XCB_ATOM_PIXMAP);
    if (!pixmap || *pixmap == XCB_PIXMAP_NONE)
        return std::nullopt;
    return pixmap;
}

// Our record on the root; nothing when there is none or it is not one of ours in form.
std::optional<Record> readRecord(xcb_connection_t* c, xcb_window_t root, xcb_atom_t ours, xcb_atom_t utf8String)
{
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, ours, utf8String, 0, recordLongestWords), nullptr));
    const PropertyValue value = propertyValue(reply.get());
    if (!reply || value.type != utf8String || value.format != 8 || reply->bytes_after > 0)
        return std::nullopt;
    const auto json = parseJsonOrDiscarded<nlohmann::json>(
        QByteArrayView(reinterpret_cast<const char*>(value.bytes.data()), qsizetype(value.bytes.size())));
    if (!json.is_object() || !json.contains("pixmap") || !json["pixmap"].is_number_unsigned()
        || !json.contains("screens") || !json["screens"].is_array())
        return std::nullopt;
    Record record;
    record.pixmap = json["pixmap"].get<uint32_t>();
    for (const nlohmann::json& shown : json["screens"]) {
        const auto text
            = [&](const char* key) { return shown.is_object() && shown.contains(key) && shown[key].is_string(); };
        const auto number = [&](const char* key) {
            return shown.is_object() && shown.contains(key) && shown[key].is_number_integer();
        };
        if (!text("name") || !text("file") || !number("x") || !number("y") || !number("width") || !number("height"))
            continue;
        record.screens[QString::fromStdString(shown["name"].get<std::string>())] = {
            QRect(shown["x"].get<int>(), shown["y"].get<int>(), shown["width"].get<int>(), shown["height"].get<int>()),
            QString::fromStdString(shown["file"].get<std::string>())};
    }
    return record;
}

QByteArray recordText(const Record& record)
{
    nlohmann::json screens = nlohmann::json::array();
    for (const auto& [name, shown] : record.screens) {
        screens.push_back({{"name", name.toStdString()}, {"file", shown.file.toStdString()}, {"x", shown.area.x()},
            {"y", shown.area.y()}, {"width", shown.area.width()}, {"height", shown.area.height()}});
    }
    return QByteArray::fromStdString(nlohmann::json({{"pixmap", record.pixmap}, {"screens", screens}}).dump());
}

// `file` scaled to cover `size` and cut to it about its centre; null when it cannot be read.
QImage filled(const QString& file, QSize size)
{
    QImageReader reader(file);
    reader.setAutoTransform(true);
    QSize source = reader.size();
    if (!source.isValid() || source.width() > largestSide || source.height() > largestSide) {
        qCWarning(lcPlatform) << "the desktop picture" << file << "cannot be read:" << reader.errorString();
        return {};
    }
    if (reader.transformation().testFlag(QImageIOHandler::TransformationRotate90))
        source.transpose();
    const QSize covering = source.scaled(size, Qt::KeepAspectRatioByExpanding);
    QImage image = reader.read();
    if (image.isNull()) {
        qCWarning(lcPlatform) << "the desktop picture" << file << "cannot be read:" << reader.errorString();
        return {};
    }
    image = image.scaled(covering, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QRect cut(QPoint((covering.width() - size.width()) / 2, (covering.height() - size.height()) / 2), size);
    return image.copy(cut).convertToFormat(QImage::Format_RGB32);
}

// Sends `image` into `pixmap` at `at`, in bands as large as a request may be.
void putImage(
    xcb_connection_t* c, xcb_pixmap_t pixmap, xcb_gcontext_t gc, uint8_t depth, const QImage& image, QPoint at)
{
    const uint64_t longest = uint64_t(xcb_get_maximum_request_length(c)) * 4;
    const qsizetype line = qsizetype(image.width()) * 4;
    constexpr uint64_t header = 64;
    const int rows = int(std::max<uint64_t>(1, (longest - header) / uint64_t(line)));
    for (int y = 0; y < image.height(); y += rows) {
        const int band = std::min(rows, image.height() - y);
        QByteArray bytes;
        bytes.reserve(line * band);
        for (int row = y; row < y + band; ++row)
            bytes.append(reinterpret_cast<const char*>(image.constScanLine(row)), line);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, uint16_t(image.width()), uint16_t(band),
            int16_t(at.x()), int16_t(at.y() + y), 0, depth, uint32_t(bytes.size()),
            reinterpret_cast<const uint8_t*>(bytes.constData()));
    }
}

// Waits for the server to have handled every request sent; false when one of them failed.
bool allHandled(xcb_connection_t* c)
{
    const Reply<xcb_get_input_focus_reply_t> reply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    bool handled = reply != nullptr;
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        const auto* error = reinterpret_cast<const xcb_generic_error_t*>(event);
        // A previous picture whose maker is gone already has nothing left to end.
        if (event->response_type == 0 && error->major_code != XCB_KILL_CLIENT) {
            qCWarning(lcPlatform) << "the X server refused the desktop picture: error" << error->error_code
                                  << "to request" << error->major_code;
            handled = false;
        }
        std::free(event);
    }
    return handled;
}

} // namespace

struct RootDesktopPictures::Shown {
    std::optional<xcb_pixmap_t> pixmap; // the root's picture
    std::optional<Record> record;
    std::vector<Monitor> monitors;
};

std::unique_ptr<RootDesktopPictures> RootDesktopPictures::open(QObject* parent)
{
    std::optional<PrivateConnection> watch = openPrivateConnection("the desktop pictures");
    if (!watch)
        return nullptr;
    return std::unique_ptr<RootDesktopPictures>(new RootDesktopPictures(std::move(*watch), parent));
}

RootDesktopPictures::RootDesktopPictures(PrivateConnection watch, QObject* parent)
    : DesktopPictures(parent)
    , m_watch(std::move(watch))
    , m_shown(std::make_unique<Shown>())
{
    xcb_connection_t* c = m_watch.connection.get();
    constexpr std::array<const char*, 4> names{recordName, "_XROOTPMAP_ID", "ESETROOT_PMAP_ID", "UTF8_STRING"};
    const std::vector<xcb_atom_t> atoms = internAtoms(c, names);
    m_ours = atoms[0];
    m_rootPixmap = atoms[1];
    m_setrootPixmap = atoms[2];
    m_utf8String = atoms[3];
    // Other clients' masks on the root are their own: this adds, for this one, property changes
    // and the root's resizes, which are all a change of the monitors alone tells.
    constexpr uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, m_watch.root, XCB_CW_EVENT_MASK, &mask);
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id);
    if (randr && randr->present) {
        // The server tells a client of outputs and CRTCs only once it has named its version.
        const Reply<xcb_randr_query_version_reply_t> version(
            xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 5), nullptr));
        if (version) {
            m_randrEvents = randr->first_event;
            xcb_randr_select_input(c, m_watch.root,
                XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE
                    | XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE);
        }
    }
    read(true);
    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &RootDesktopPictures::processEvents);
    follow();
}

// The notifier goes before the connection it watches.
RootDesktopPictures::~RootDesktopPictures() = default;

void RootDesktopPictures::processEvents()
{
    const bool changes = follow();
    if (xcb_connection_has_error(m_watch.connection.get())) {
        qCWarning(lcPlatform) << "the X display went away: the desktop pictures are no longer followed";
        m_notifier->setEnabled(false);
    }
    if (changes)
        Q_EMIT changed();
}

bool RootDesktopPictures::follow()
{
    xcb_connection_t* c = m_watch.connection.get();
    bool changes = false;
    // Reading again takes what came meanwhile off the socket into the connection's queue, where
    // no notifier sees it: the queue is emptied too.
    for (;;) {
        bool pictures = false;
        bool screens = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_PROPERTY_NOTIFY) {
                const xcb_atom_t atom = reinterpret_cast<const xcb_property_notify_event_t*>(event)->atom;
                pictures = pictures || atom == m_ours || atom == m_rootPixmap || atom == m_setrootPixmap;
            } else if (type == XCB_CONFIGURE_NOTIFY
                || (m_randrEvents != 0
                    && (type == m_randrEvents + XCB_RANDR_SCREEN_CHANGE_NOTIFY
                        || type == m_randrEvents + XCB_RANDR_NOTIFY))) {
                screens = true;
            }
            std::free(event);
        }
        if (!pictures && !screens)
            return changes;
        read(screens);
        changes = true;
    }
}

void RootDesktopPictures::read(bool withMonitors)
{
    xcb_connection_t* c = m_watch.connection.get();
    m_shown->pixmap = pixmapProperty(c, m_watch.root, m_rootPixmap);
    m_shown->record = readRecord(c, m_watch.root, m_ours, m_utf8String);
    if (withMonitors)
        m_shown->monitors = monitors(c, m_watch.root);
}

std::optional<QString> RootDesktopPictures::pictureFile(const QString& screen)
{
    const Shown& now = *m_shown;
    if (!now.pixmap || !now.record || now.record->pixmap != *now.pixmap)
        return std::nullopt;
    const auto it = now.record->screens.find(screen);
    if (it == now.record->screens.end())
        return std::nullopt;
    // A monitor moved or resized since shows something else there.
    for (const Monitor& monitor : now.monitors) {
        if (monitor.name == screen)
            return monitor.area == it->second.area ? std::optional(it->second.file) : std::nullopt;
    }
    return std::nullopt;
}

bool RootDesktopPictures::showsNothingSet(const QString& /*screen*/)
{
    return !m_shown->pixmap;
}

bool RootDesktopPictures::setPicture(const QString& file, const std::optional<QString>& screen)
{
    // A connection for this picture alone: the server keeps what it made once it closes.
    std::optional<PrivateConnection> own = openPrivateConnection("setting the desktop picture");
    if (!own)
        return false;
    xcb_connection_t* c = own->connection.get();
    const xcb_window_t root = own->root;
    const xcb_screen_t* rootScreen = screenOf(xcb_get_setup(c), root);
    const QRect area = rootArea(c, root);
    if (!rootScreen || area.isEmpty() || !hostTrueColour(xcb_get_setup(c), *rootScreen, rootScreen->root_depth)) {
        qCWarning(lcPlatform) << "the root window's pixels are laid out in a way that is not drawn";
        return false;
    }
    if (qint64(area.width()) * area.height() > largestRoot) {
        qCWarning(lcPlatform) << "the desktop is too large to draw its picture:" << area.size();
        return false;
    }
    std::vector<Monitor> shownMonitors = monitors(c, root);
    std::vector<Monitor> targets = shownMonitors;
    if (screen) {
        std::erase_if(targets, [&](const Monitor& monitor) { return monitor.name != *screen; });
        if (targets.empty()) {
            qCWarning(lcPlatform) << "no screen" << *screen << "to show the desktop picture on";
            return false;
        }
    }
    // Each size of monitor decodes the file once.
    std::vector<std::pair<QSize, QImage>> pictures;
    for (const Monitor& monitor : targets) {
        const QSize size = monitor.area.size();
        if (std::none_of(pictures.begin(), pictures.end(), [&](const auto& made) { return made.first == size; })) {
            QImage picture = filled(file, size);
            if (picture.isNull())
                return false;
            pictures.emplace_back(size, std::move(picture));
        }
    }

    const std::optional<xcb_pixmap_t> previous = pixmapProperty(c, root, m_rootPixmap);
    const std::optional<xcb_pixmap_t> previousSetroot = pixmapProperty(c, root, m_setrootPixmap);
    std::optional<Record> previousRecord = readRecord(c, root, m_ours, m_utf8String);

    const uint8_t depth = rootScreen->root_depth;
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, depth, pixmap, root, uint16_t(area.width()), uint16_t(area.height()));
    const xcb_gcontext_t gc = xcb_generate_id(c);
    const uint32_t black = rootScreen->black_pixel;
    xcb_create_gc(c, gc, pixmap, XCB_GC_FOREGROUND, &black);
    // The monitors not set keep what they showed; a desktop without a picture shows black there.
    const xcb_rectangle_t whole{0, 0, uint16_t(area.width()), uint16_t(area.height())};
    xcb_poly_fill_rectangle(c, pixmap, gc, 1, &whole);
    bool keptPrevious = false;
    if (previous) {
        const Reply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(c, xcb_get_geometry(c, *previous), nullptr));
        if (geometry && geometry->depth == depth) {
            xcb_copy_area(c, *previous, pixmap, gc, 0, 0, 0, 0, std::min<uint16_t>(geometry->width, whole.width),
                std::min<uint16_t>(geometry->height, whole.height));
            keptPrevious = true;
        }
    }
    for (const Monitor& monitor : targets) {
        const auto made = std::find_if(pictures.begin(), pictures.end(),
            [&](const auto& picture) { return picture.first == monitor.area.size(); });
        putImage(c, pixmap, gc, depth, made->second, monitor.area.topLeft());
    }
    xcb_free_gc(c, gc);
    if (!allHandled(c)) {
        xcb_free_pixmap(c, pixmap);
        return false;
    }

    // What the other monitors show stays named only while it is still ours.
    Record record;
    record.pixmap = pixmap;
    if (keptPrevious && previousRecord && previousRecord->pixmap == *previous)
        record.screens = std::move(previousRecord->screens);
    for (const Monitor& monitor : targets)
        record.screens[monitor.name] = {monitor.area, file};
    const QByteArray text = recordText(record);

    xcb_change_window_attributes(c, root, XCB_CW_BACK_PIXMAP, &pixmap);
    xcb_clear_area(c, 0, root, 0, 0, 0, 0);
    xcb_change_property(
        c, XCB_PROP_MODE_REPLACE, root, m_ours, m_utf8String, 8, uint32_t(text.size()), text.constData());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, m_rootPixmap, XCB_ATOM_PIXMAP, 32, 1, &pixmap);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, m_setrootPixmap, XCB_ATOM_PIXMAP, 32, 1, &pixmap);
    // The previous picture's maker kept it past its end for this moment: its resources go now,
    // as every setter does when both names agree on it.
    if (previous && previousSetroot == previous)
        xcb_kill_client(c, *previous);
    xcb_set_close_down_mode(c, XCB_CLOSE_DOWN_RETAIN_PERMANENT);
    if (!allHandled(c)) {
        read(true);
        return false;
    }
    // Known at once, not when the notifications come: a look right after sees the picture set.
    *m_shown = Shown{pixmap, std::move(record), std::move(shownMonitors)};
    return true;
}

} // namespace nivola::platform::x11
