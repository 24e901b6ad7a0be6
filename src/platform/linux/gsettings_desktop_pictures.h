#pragma once

#include "platform/desktop_pictures.h"
#include "platform/layer.h"

#include <memory>

// GIO names it so; its header stays out of ours.
using GSettings = struct _GSettings; // NOLINT(bugprone-reserved-identifier)

namespace nivola::platform {

// The desktop picture as GNOME, Budgie, Cinnamon and MATE keep it in GSettings: one picture for
// every screen, shown zoomed (filled and cropped). Follows the settings' "changed" signal, which
// the GLib main loop Qt runs on the GUI thread delivers.
class GSettingsDesktopPictures final : public DesktopPictures {
    Q_OBJECT
public:
    // Null when `desktop` keeps no picture in GSettings or its schema is not installed (asked
    // first: opening a missing schema ends the process).
    static std::unique_ptr<GSettingsDesktopPictures> open(PictureDesktop desktop, QObject* parent = nullptr);
    ~GSettingsDesktopPictures() override;

    std::optional<QString> pictureFile(const QString& screen) override;
    bool setPicture(const QString& file, const std::optional<QString>& screen) override;
    bool perScreen() const override { return false; }

private:
public:
    struct Keys;

private:
    GSettingsDesktopPictures(GSettings* settings, const Keys& keys, const char* darkPicture, QObject* parent);

    GSettings* m_settings;
    const Keys& m_keys; // among the desktops' table
    const char* m_darkPicture; // null where the installed settings have none
    unsigned long m_changedHandler = 0;
};

} // namespace nivola::platform
