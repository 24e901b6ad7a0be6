#pragma once

#include "updates/layer.h"

#include <QByteArray>
#include <QString>

namespace nivola::updates {

// What a release's signature covers: its version, the lower-case SHA-256 of its tarball and the
// tarball's file name, so a signature for one release cannot vouch for another's file.
struct ReleaseManifest {
    QString version;
    QString sha256;
    QString fileName;

    // The signed bytes: "nivola-release\nversion <v>\nsha256 <hex>\nfile <name>\n".
    QByteArray bytes() const;
};

} // namespace nivola::updates
