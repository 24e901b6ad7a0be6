/*
 * Joins the manifest fields into labelled lines in a fixed order, so equal fields give equal
 * bytes.
 */
#include "updates/release_manifest.h"

#include "updates/layer.h"

namespace nivola::updates {

QByteArray ReleaseManifest::bytes() const
{
    return "nivola-release\nversion " + version.toUtf8() + "\nsha256 " + sha256.toUtf8() + "\nfile " + fileName.toUtf8()
        + "\n";
}

} // namespace nivola::updates
