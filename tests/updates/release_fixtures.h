#pragma once

#include "support/layer.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

struct evp_pkey_st;

namespace nivola::test {

// An Ed25519 key pair made at test time.
class TestSigningKey {
public:
    TestSigningKey();
    ~TestSigningKey();
    TestSigningKey(const TestSigningKey&) = delete;
    TestSigningKey& operator=(const TestSigningKey&) = delete;

    // The public key as the build setting lists it: Base64 of its 32 raw bytes.
    QByteArray publicBase64() const;
    // The raw 64-byte signature over `message`.
    QByteArray sign(const QByteArray& message) const;

private:
    evp_pkey_st* m_key = nullptr;
};

// One entry of a tarball a test writes.
struct TarEntry {
    enum class Kind { file, folder, symlink, hardlink, device, fifo };
    QString path;
    QByteArray content;
    Kind kind = Kind::file;
    int mode = 0644;
    QString linkTarget;
};

// Writes `entries` as an xz-compressed tar at `path`; false when it could not.
bool writeTarball(const QString& path, const std::vector<TarEntry>& entries);

// The entries of a small release of `version`: a program, its version file and a data file.
std::vector<TarEntry> releaseEntries(const QString& version);

} // namespace nivola::test
