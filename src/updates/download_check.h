#pragma once

#include "updates/install_failure.h"
#include "updates/layer.h"
#include "updates/release_manifest.h"
#include "updates/signing_keys.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace nivola::updates {

// Proves a downloaded tarball before anything of it is unpacked: its SHA-256 is the manifest's
// (else `unverified`), the Base64 `signature` over the manifest verifies with a trusted key (else
// `notOurs`, or `revoked` for a key no longer trusted), and its version is newer than `running`
// (else `older`). Nothing when all three hold. An empty sum or signature fails. Blocks.
std::optional<InstallFailure> checkDownload(const QString& tarball, const ReleaseManifest& manifest,
    const QByteArray& signature, const SigningKeys& keys, const QString& running);

} // namespace nivola::updates
