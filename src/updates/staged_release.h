#pragma once

#include "updates/install_failure.h"
#include "updates/layer.h"

#include <QByteArray>
#include <QString>
#include <map>
#include <optional>
#include <variant>

namespace nivola::updates {

// A release unpacked under releases/<version>, with the SHA-256 of each of its files as they were
// written, so the tree can be proved unchanged before it is swapped in.
struct StagedRelease {
    QString version;
    QString folder;
    std::map<QString, QByteArray> hashes; // relative path -> lower-case hexadecimal SHA-256
};

// The limits one release's tarball is unpacked within.
struct UnpackLimits {
    int entries = 10'000;
    qint64 bytes = qint64(1) << 30;
};

// Where the release's own version is written inside its tree.
inline constexpr char versionFilePath[] = "share/nivola/version";

// Unpacks the (xz-compressed or plain) tar `tarball` into a fresh 0700 `releases/.incoming-<uuid>`,
// taking only plain folders and regular files at relative paths without "..", setuid, setgid or
// sticky bits (files become 0755 or 0644, folders 0755), within `limits`; its version file must
// say `version`. Then the tree is renamed to `releases/<version>`. Any breach removes everything
// it unpacked and gives `InstallFailure::notOurs`. Blocks: call it off the GUI thread.
std::variant<StagedRelease, InstallFailure> unpackRelease(
    const QString& tarball, const QString& releases, const QString& version, const UnpackLimits& limits = {});

// Whether the tree at `release.folder` still holds exactly the files unpacked, each with its
// hash, and nothing else but folders (no link, device or extra file). Blocks.
bool stagedTreeUnchanged(const StagedRelease& release);

} // namespace nivola::updates
