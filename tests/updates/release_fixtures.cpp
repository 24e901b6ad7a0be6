/*
 * Makes the material for update tests: an Ed25519 key that signs messages, and xz-compressed
 * tarballs written with libarchive from a list of entries. releaseEntries() lists a small release
 * and writeTarball() packs it, or any other list, with links, devices and paths written as given.
 * What sign() returns can be checked with the key from publicBase64() of the same object.
 */
#include "release_fixtures.h"

#include "support/layer.h"

#include <QFile>
#include <archive.h>
#include <archive_entry.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace nivola::test {

using namespace Qt::StringLiterals;

TestSigningKey::TestSigningKey()
{
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    EVP_PKEY_keygen_init(context);
    // Allocates the key if m_key is null on entry; the object then owns it until the destructor
    // frees it.
    EVP_PKEY_keygen(context, &m_key);
    EVP_PKEY_CTX_free(context);
}

TestSigningKey::~TestSigningKey()
{
    EVP_PKEY_free(m_key);
}

QByteArray TestSigningKey::publicBase64() const
{
    QByteArray raw(32, '\0');
    // Goes in as the room in the buffer and comes back as the length written; a raw Ed25519 public
    // key has 32 bytes.
    std::size_t size = std::size_t(raw.size());
    EVP_PKEY_get_raw_public_key(m_key, reinterpret_cast<unsigned char*>(raw.data()), &size);
    return raw.toBase64();
}

QByteArray TestSigningKey::sign(const QByteArray& message) const
{
    QByteArray signature(64, '\0');
    std::size_t size = std::size_t(signature.size());
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    // No digest is named because Ed25519 does its own hashing. For the same reason the message is
    // signed in one call, not fed in pieces.
    EVP_DigestSignInit(context, nullptr, nullptr, nullptr, m_key);
    EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &size,
        reinterpret_cast<const unsigned char*>(message.constData()), std::size_t(message.size()));
    EVP_MD_CTX_free(context);
    return signature;
}

bool writeTarball(const QString& path, const std::vector<TarEntry>& entries)
{
    archive* writer = archive_write_new();
    archive_write_add_filter_xz(writer);
    archive_write_set_format_pax_restricted(writer);
    // `good` gathers every later failure as well. Once it is false, no more headers or data are
    // written, but the entries and the writer are still freed.
    bool good = archive_write_open_filename(writer, QFile::encodeName(path).constData()) == ARCHIVE_OK;
    for (const TarEntry& item : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, item.path.toUtf8().constData());
        archive_entry_set_perm(entry, mode_t(item.mode));
        switch (item.kind) {
        case TarEntry::Kind::file:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_size(entry, item.content.size());
            break;
        case TarEntry::Kind::folder:
            archive_entry_set_filetype(entry, AE_IFDIR);
            break;
        case TarEntry::Kind::symlink:
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_symlink(entry, item.linkTarget.toUtf8().constData());
            break;
        case TarEntry::Kind::hardlink:
            archive_entry_set_filetype(entry, AE_IFREG);
            // A hard link is a regular file entry that names its target; no size is set and no
            // data follows.
            archive_entry_set_hardlink(entry, item.linkTarget.toUtf8().constData());
            break;
        case TarEntry::Kind::device:
            archive_entry_set_filetype(entry, AE_IFCHR);
            archive_entry_set_rdev(entry, makedev(1, 3));
            break;
        case TarEntry::Kind::fifo:
            archive_entry_set_filetype(entry, AE_IFIFO);
            break;
        }
        good = good && archive_write_header(writer, entry) == ARCHIVE_OK;
        // The call returns the number of bytes taken, so a short write counts as a failure too.
        if (item.kind == TarEntry::Kind::file && !item.content.isEmpty())
            good = good
                && archive_write_data(writer, item.content.constData(), std::size_t(item.content.size()))
                    == item.content.size();
        archive_entry_free(entry);
    }
    // Closing stands first so that it runs even after a failure. It writes out what the compressor
    // still holds, so an error may show only here.
    good = archive_write_close(writer) == ARCHIVE_OK && good;
    archive_write_free(writer);
    return good;
}

std::vector<TarEntry> releaseEntries(const QString& version)
{
    // `share` has no folder entry of its own and one path starts with "./", so unpacking has to
    // create parents and cope with that prefix.
    return {
        {u"bin"_s, {}, TarEntry::Kind::folder, 0755, {}},
        {u"bin/nivola"_s, "#!/bin/sh\necho " + version.toUtf8() + "\n", TarEntry::Kind::file, 0775, {}},
        {u"share/nivola/version"_s, version.toUtf8() + "\n", TarEntry::Kind::file, 0664, {}},
        {u"./share/nivola/readme.txt"_s, "snow\n", TarEntry::Kind::file, 0600, {}},
    };
}

} // namespace nivola::test
