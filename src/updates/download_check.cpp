/*
 * Works from the file outwards: the hash ties the tarball to the manifest, the signature ties the
 * manifest to a key, and only then is the manifest's version compared. The first check that fails
 * decides the result.
 */
#include "updates/download_check.h"

#include "updates/file_hash.h"
#include "updates/layer.h"
#include "updates/updates_log.h"
#include "updates/versions.h"

namespace nivola::updates {

std::optional<InstallFailure> checkDownload(const QString& tarball, const ReleaseManifest& manifest,
    const QByteArray& signature, const SigningKeys& keys, const QString& running)
{
    const std::optional<QString> sum = sha256OfFile(tarball);
    if (manifest.sha256.isEmpty() || !sum || *sum != manifest.sha256.toLower()) {
        qCWarning(lcUpdates) << "The downloaded release's checksum is missing or different";
        return InstallFailure::unverified;
    }
    // Strict decoding: a character outside the Base64 alphabet yields no bytes and ends as
    // `notOurs`.
    const auto decoded = QByteArray::fromBase64Encoding(signature, QByteArray::AbortOnBase64DecodingErrors);
    ReleaseManifest signedManifest = manifest;
    // The signature is checked over the lower-case sum, whatever case the manifest spells it in.
    signedManifest.sha256 = manifest.sha256.toLower();
    const SignatureVerdict verdict
        = decoded ? verifySignature(signedManifest.bytes(), decoded.decoded, keys) : SignatureVerdict::notOurs;
    if (verdict == SignatureVerdict::revoked)
        return InstallFailure::revoked;
    if (verdict != SignatureVerdict::passed) {
        qCWarning(lcUpdates) << "The downloaded release is not signed by a key of ours";
        return InstallFailure::notOurs;
    }
    // An equal version counts as `older` too.
    if (compareVersions(manifest.version, running) <= 0)
        return InstallFailure::older;
    return std::nullopt;
}

} // namespace nivola::updates
