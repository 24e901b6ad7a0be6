#include "platform/linux/gsettings_desktop_pictures.h"

#include "platform/layer.h"
#include "platform/log.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <gio/gio.h>

namespace nivola::platform {

// Where each desktop keeps its picture.
struct GSettingsDesktopPictures::Keys {
    PictureDesktop desktop;
    const char* schema;
    const char* picture; // the picture's URI, or its path where `uris` is false
    bool uris;
    const char* darkPicture; // the picture under the dark style; null where there is none
    const char* options; // how the picture fits its screen
};

namespace {

constexpr std::array<GSettingsDesktopPictures::Keys, 3> desktopKeys{{
    {PictureDesktop::Gnome, "org.gnome.desktop.background", "picture-uri", true, "picture-uri-dark", "picture-options"},
    {PictureDesktop::Cinnamon, "org.cinnamon.desktop.background", "picture-uri", true, "picture-uri-dark",
        "picture-options"},
    {PictureDesktop::Mate, "org.mate.background", "picture-filename", false, nullptr, "picture-options"},
}};
// Filled into the screen and cropped.
constexpr char zoom[] = "zoom";

struct GFree {
    void operator()(void* pointer) const { g_free(pointer); }
};
using GText = std::unique_ptr<char, GFree>;

struct SchemaUnref {
    void operator()(GSettingsSchema* schema) const { g_settings_schema_unref(schema); }
};

} // namespace

std::unique_ptr<GSettingsDesktopPictures> GSettingsDesktopPictures::open(PictureDesktop desktop, QObject* parent)
{
    const auto keys = std::find_if(
        desktopKeys.begin(), desktopKeys.end(), [&](const Keys& candidate) { return candidate.desktop == desktop; });
    if (keys == desktopKeys.end())
        return nullptr;
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    const std::unique_ptr<GSettingsSchema, SchemaUnref> schema(
        source ? g_settings_schema_source_lookup(source, keys->schema, TRUE) : nullptr);
    // A missing key is as fatal as a missing schema.
    const bool complete = schema && g_settings_schema_has_key(schema.get(), keys->picture)
        && g_settings_schema_has_key(schema.get(), keys->options);
    if (!complete) {
        qCInfo(lcPlatform) << "the desktop picture's settings" << keys->schema << "are not installed";
        return nullptr;
    }
    // A dark picture the installed version does not know is left alone.
    const char* darkPicture
        = keys->darkPicture && g_settings_schema_has_key(schema.get(), keys->darkPicture) ? keys->darkPicture : nullptr;
    return std::unique_ptr<GSettingsDesktopPictures>(
        new GSettingsDesktopPictures(g_settings_new(keys->schema), *keys, darkPicture, parent));
}

GSettingsDesktopPictures::GSettingsDesktopPictures(
    GSettings* settings, const Keys& keys, const char* darkPicture, QObject* parent)
    : DesktopPictures(parent)
    , m_settings(settings)
    , m_keys(keys)
    , m_darkPicture(darkPicture)
{
    const auto changed = +[](GSettings*, const char* key, gpointer self) {
        auto* pictures = static_cast<GSettingsDesktopPictures*>(self);
        const auto is = [&](const char* name) { return name && g_strcmp0(key, name) == 0; };
        if (is(pictures->m_keys.picture) || is(pictures->m_darkPicture) || is(pictures->m_keys.options))
            Q_EMIT pictures->changed();
    };
    m_changedHandler = g_signal_connect(m_settings, "changed", G_CALLBACK(changed), this);
}

GSettingsDesktopPictures::~GSettingsDesktopPictures()
{
    g_signal_handler_disconnect(m_settings, m_changedHandler);
    g_object_unref(m_settings);
}

std::optional<QString> GSettingsDesktopPictures::pictureFile(const QString&)
{
    const GText value(g_settings_get_string(m_settings, m_keys.picture));
    if (!value || value.get()[0] == '\0')
        return std::nullopt;
    if (!m_keys.uris)
        return QString::fromUtf8(value.get());
    // Only a local file is a file: another URI names none.
    const GText path(g_filename_from_uri(value.get(), nullptr, nullptr));
    if (!path)
        return std::nullopt;
    return QFile::decodeName(path.get());
}

bool GSettingsDesktopPictures::setPicture(const QString& file, const std::optional<QString>&)
{
    const QFileInfo info(file);
    if (!info.isAbsolute() || !info.isFile() || !info.isReadable()) {
        qCWarning(lcPlatform) << "the desktop picture" << file << "cannot be read";
        return false;
    }
    QByteArray value;
    if (m_keys.uris) {
        const GText uri(g_filename_to_uri(QFile::encodeName(file).constData(), nullptr, nullptr));
        if (!uri)
            return false;
        value = uri.get();
    } else {
        value = file.toUtf8();
    }
    // All keys change together: the desktop never shows the picture in the old fit. Once
    // delayed, this object's writes wait for an apply; others' changes still come at once.
    g_settings_delay(m_settings);
    bool written = g_settings_set_string(m_settings, m_keys.options, zoom);
    written = g_settings_set_string(m_settings, m_keys.picture, value.constData()) && written;
    if (m_darkPicture)
        written = g_settings_set_string(m_settings, m_darkPicture, value.constData()) && written;
    if (written)
        g_settings_apply(m_settings);
    else
        g_settings_revert(m_settings);
    g_settings_sync();
    if (!written)
        qCWarning(lcPlatform) << "the desktop picture's settings" << m_keys.schema << "refused" << file;
    return written;
}

} // namespace nivola::platform
