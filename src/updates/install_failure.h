#pragma once

#include "updates/layer.h"

#include <QString>
#include <optional>

namespace nivola::updates {

// Why an installer step gave up. Stored in reports by its name (`installFailureName`), so the
// names never change.
enum class InstallFailure {
    download, // the answer was not 200 (or 206 to a resumed attempt), or the transfer failed for good
    unverified, // no checksum, the file unreadable, or the checksum different
    notOurs, // no valid signature by a pinned key, or a release not laid out as ours are
    older, // the release is not newer than the running program
    replace, // the swap into place failed
    revoked, // signed by a key we no longer trust
};

// "download", "unverified", "not_ours", "older", "replace", "revoked".
QString installFailureName(InstallFailure failure);
// The failure with this name; nothing for any other text.
std::optional<InstallFailure> installFailureFromName(const QString& name);

} // namespace nivola::updates
