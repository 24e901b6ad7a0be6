#pragma once

#include "updates/layer.h"

#include <QByteArray>
#include <QList>

namespace nivola::updates {

// The Ed25519 public keys (raw, 32 bytes each) a release must be signed with, and those that
// signed releases once but are trusted no more.
struct SigningKeys {
    QList<QByteArray> trusted;
    QList<QByteArray> revoked;

    // The keys this build was made with; none unless the build names some.
    static SigningKeys built();
    // Keys from Base64 texts; a text that is no 32-byte key is left out.
    static SigningKeys fromBase64(const QList<QByteArray>& trusted, const QList<QByteArray>& revoked = {});

    bool empty() const { return trusted.isEmpty(); }
};

enum class SignatureVerdict { passed, notOurs, revoked };

// Whether `signature` (raw, 64 bytes) over `message` was made with one of the trusted keys. A
// signature that verifies only with a revoked key is `revoked`; anything else `notOurs`.
SignatureVerdict verifySignature(const QByteArray& message, const QByteArray& signature, const SigningKeys& keys);

} // namespace nivola::updates
