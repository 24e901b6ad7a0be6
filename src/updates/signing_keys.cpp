/*
 * Decodes Base64 key lists into raw Ed25519 keys and checks a detached signature against them with
 * OpenSSL. The built-in lists come from two comma-separated build macros and go through the same
 * decoding as lists handed in by a caller. Verification tries the revoked keys before the trusted
 * ones and stops at the first match, and a failure inside OpenSSL counts as no match.
 */
#include "updates/signing_keys.h"

#include "updates/layer.h"

#include <memory>
#include <openssl/evp.h>

namespace nivola::updates {

namespace {

constexpr qsizetype keyBytes = 32;
constexpr qsizetype signatureBytes = 64;

// Keeps only texts that decode strictly to 32 bytes, which take 44 Base64 characters with padding.
// The single empty piece that splitting an empty list gives decodes to 0 bytes and drops out here.
QList<QByteArray> keysOf(const QList<QByteArray>& texts)
{
    QList<QByteArray> keys;
    for (const QByteArray& text : texts) {
        const auto decoded = QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
        if (decoded && decoded.decoded.size() == keyBytes)
            keys.append(decoded.decoded);
    }
    return keys;
}

bool signedWith(const QByteArray& message, const QByteArray& signature, const QByteArray& key)
{
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> publicKey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
            std::size_t(key.size())),
        &EVP_PKEY_free);
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!publicKey || !context)
        return false;
    // Ed25519 does its own hashing, so the digest argument stays null and the whole message is
    // verified in one call.
    if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, publicKey.get()) != 1)
        return false;
    // Only 1 means a valid signature; 0 and negative results both end as false.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
               std::size_t(signature.size()), reinterpret_cast<const unsigned char*>(message.constData()),
               std::size_t(message.size()))
        == 1;
}

} // namespace

SigningKeys SigningKeys::built()
{
    return fromBase64(QByteArray(NIVOLA_UPDATE_KEYS).split(','), QByteArray(NIVOLA_REVOKED_UPDATE_KEYS).split(','));
}

SigningKeys SigningKeys::fromBase64(const QList<QByteArray>& trusted, const QList<QByteArray>& revoked)
{
    return SigningKeys{keysOf(trusted), keysOf(revoked)};
}

SignatureVerdict verifySignature(const QByteArray& message, const QByteArray& signature, const SigningKeys& keys)
{
    if (signature.size() != signatureBytes)
        return SignatureVerdict::notOurs;
    // A revoked key stays revoked even when someone lists it as trusted again by mistake.
    for (const QByteArray& key : keys.revoked) {
        if (signedWith(message, signature, key))
            return SignatureVerdict::revoked;
    }
    for (const QByteArray& key : keys.trusted) {
        if (signedWith(message, signature, key))
            return SignatureVerdict::passed;
    }
    return SignatureVerdict::notOurs;
}

} // namespace nivola::updates
