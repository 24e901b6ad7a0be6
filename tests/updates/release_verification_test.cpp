/*
 * Follows a downloaded release through the steps that decide whether it may be installed. Version
 * numbers and file hashes are tried first, because the later steps build on them: the download
 * check compares the file's sum, then the signature over the manifest, then the version against
 * the running one. Unpacking is tested on real tarballs written to a temporary folder, and a
 * refusal has to leave the releases folder empty. A successful unpacking yields hashes, which are
 * later compared with the tree on disk to notice any change.
 */
#include "release_fixtures.h"
#include "updates/download_check.h"
#include "updates/file_hash.h"
#include "updates/install_failure.h"
#include "updates/staged_release.h"
#include "updates/versions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nivola::updates {
namespace {

using namespace Qt::StringLiterals;
using test::TarEntry;

// Two versions that differ only after the third number count as equal, so such a release is never
// offered as newer.
TEST(CompareVersions, ComparesTheFirstThreeNumbers)
{
    struct Case {
        const char* left;
        const char* right;
        // The expected order: 1 when left is newer, -1 when it is older, 0 when both count as
        // equal.
        int sign;
    };
    // Pieces compare as numbers, so 2.10.0 is above 2.9.9 although "1" sorts before "9" as text. A
    // missing piece counts as 0, and so does one that is no number or too large for one:
    // "2.3.1-beta" reads as 2.3.0, and the twenty nines as 0. Empty pieces are skipped, which
    // makes "1..2" the same as 1.2 and not 1.0.2. One sign is accepted, two are not, and a leading
    // space spoils the piece.
    const Case cases[] = {
        {"2.3", "2.3.0", 0},
        {"2.10.0", "2.9.9", 1},
        {"1.2.3.4", "1.2.3.9", 0},
        {"2.3.1-beta", "2.3.0", 0},
        {"", "0.0.0", 0},
        {"+2", "2", 0},
        {"-1", "0", -1},
        {"1..2", "1.2", 0},
        {" 1", "0", 0},
        {"+-1", "0", 0},
        {"99999999999999999999", "0", 0},
        {"2.3.0.9", "2.3.0", 0},
        {"2.3.1", "2.3.0", 1},
    };
    for (const Case& c : cases) {
        const int result = compareVersions(QString::fromLatin1(c.left), QString::fromLatin1(c.right));
        // Reduces the result to its sign, so 7 becomes 1 and -3 becomes -1; compareVersions may
        // return any magnitude.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.left << " vs " << c.right;
    }
}

TEST(InstallFailureNames, RoundTripAndRefuseOthers)
{
    // The values are listed by hand, so a new failure has to be added here to be covered.
    for (const auto failure : {InstallFailure::download, InstallFailure::unverified, InstallFailure::notOurs,
             InstallFailure::older, InstallFailure::replace, InstallFailure::revoked})
        EXPECT_EQ(installFailureFromName(installFailureName(failure)), failure);
    // The written name differs from the enumerator's spelling, and the spelling itself is refused
    // below. These names end up as the "reason" in update events, so changing one changes what is
    // reported.
    EXPECT_EQ(installFailureName(InstallFailure::notOurs), u"not_ours"_s);
    EXPECT_FALSE(installFailureFromName(u"mount"_s));
    EXPECT_FALSE(installFailureFromName(u"notOurs"_s));
}

TEST(FileHash, IsLowerCaseHexOrNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"f"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("abc");
    // Closing flushes the buffered bytes; the hash is read through the path, not through this
    // object.
    file.close();
    EXPECT_EQ(sha256OfFile(path), u"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"_s);
    // A file that cannot be opened gives an empty optional, not the hash of no bytes.
    EXPECT_FALSE(sha256OfFile(dir.filePath(u"missing"_s)));
}

// Starts each test from a download that passes: a real tarball, a manifest with its true sum and
// name, and one trusted and one revoked key. A case then spoils one thing, so the failure it gets
// can be traced to that.
class DownloadCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        tarball = dir.filePath(u"nivola-2.4.0-linux-x86_64.tar.xz"_s);
        ASSERT_TRUE(test::writeTarball(tarball, test::releaseEntries(u"2.4.0"_s)));
        // The hash is dereferenced without a check, which relies on the ASSERT above: it leaves
        // SetUp when the tarball was not written.
        manifest = {u"2.4.0"_s, *sha256OfFile(tarball), QFileInfo(tarball).fileName()};
        // The first list is trusted, the second revoked. `stranger` is in neither, so its
        // signatures are well formed but unknown.
        keys = SigningKeys::fromBase64({ours.publicBase64()}, {retired.publicBase64()});
    }

    // The signature is made over the manifest's bytes, not over the tarball. The tarball is tied
    // to it through the sum the manifest carries.
    QByteArray signedBy(const test::TestSigningKey& key, const ReleaseManifest& what) const
    {
        return key.sign(what.bytes()).toBase64();
    }

    QTemporaryDir dir;
    QString tarball;
    ReleaseManifest manifest;
    test::TestSigningKey ours;
    test::TestSigningKey retired;
    test::TestSigningKey stranger;
    SigningKeys keys;
};

TEST_F(DownloadCheck, PassesOnlyAFileThatIsSummedSignedAndNewer)
{
    EXPECT_EQ(checkDownload(tarball, manifest, signedBy(ours, manifest), keys, u"2.3.0"_s), std::nullopt);
    // The sum may come in capitals; the signature covers its lower-case form.
    ReleaseManifest upper = manifest;
    upper.sha256 = manifest.sha256.toUpper();
    EXPECT_EQ(checkDownload(tarball, upper, signedBy(ours, manifest), keys, u"2.3.0"_s), std::nullopt);

    ReleaseManifest noSum = manifest;
    noSum.sha256.clear();
    ReleaseManifest otherSum = manifest;
    // Has the right length and digits for a sum, so it is refused for not matching the file, not
    // for its form.
    otherSum.sha256 = QString(64, u'0');
    ReleaseManifest otherFile = manifest;
    otherFile.fileName = u"nivola-2.5.0-linux-x86_64.tar.xz"_s;
    struct Case {
        const char* name;
        ReleaseManifest manifest;
        QByteArray signature;
        QString running;
        InstallFailure failure;
    };
    // The first two cases are signed by the trusted key over the altered manifest itself, which
    // leaves the sum as the one thing wrong. In "signature of another file" the sum still fits the
    // tarball and the changed name alone breaks the signature. The last case needs the numeric
    // comparison: as text, "2.10.0" would sort before "2.4.0".
    const Case cases[] = {
        {"missing sum", noSum, signedBy(ours, noSum), u"2.3.0"_s, InstallFailure::unverified},
        {"changed file", otherSum, signedBy(ours, otherSum), u"2.3.0"_s, InstallFailure::unverified},
        {"missing signature", manifest, {}, u"2.3.0"_s, InstallFailure::notOurs},
        {"not Base64", manifest, "!!!!", u"2.3.0"_s, InstallFailure::notOurs},
        {"foreign key", manifest, signedBy(stranger, manifest), u"2.3.0"_s, InstallFailure::notOurs},
        {"signature of another file", otherFile, signedBy(ours, manifest), u"2.3.0"_s, InstallFailure::notOurs},
        {"revoked key", manifest, signedBy(retired, manifest), u"2.3.0"_s, InstallFailure::revoked},
        {"same version", manifest, signedBy(ours, manifest), u"2.4.0"_s, InstallFailure::older},
        {"older version", manifest, signedBy(ours, manifest), u"2.10.0"_s, InstallFailure::older},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkDownload(tarball, c.manifest, c.signature, keys, c.running), c.failure) << c.name;
}

TEST_F(DownloadCheck, NoKeysTrustNothing)
{
    EXPECT_EQ(
        checkDownload(tarball, manifest, signedBy(ours, manifest), SigningKeys{}, u"2.3.0"_s), InstallFailure::notOurs);
    // Entries that do not decode to a 32-byte key are dropped, so a list of nothing else leaves
    // the set empty instead of holding unusable keys.
    EXPECT_TRUE(SigningKeys::fromBase64({"short", ""}).empty());
    // A revoked key listed as trusted as well stays revoked.
    const SigningKeys both = SigningKeys::fromBase64({retired.publicBase64()}, {retired.publicBase64()});
    EXPECT_EQ(checkDownload(tarball, manifest, signedBy(retired, manifest), both, u"2.3.0"_s), InstallFailure::revoked);
}

// Unpacks into a releases folder the fixture does not create, so unpackRelease has to make it
// itself.
class Unpacking : public ::testing::Test {
protected:
    // Use this only while nothing has been staged yet, since it wants the whole releases folder
    // empty. The ASSERT leaves just this helper, so a caller looping over cases goes on to the
    // next one.
    void expectRefused(const std::variant<StagedRelease, InstallFailure>& result, const char* name) const
    {
        const InstallFailure* failure = std::get_if<InstallFailure>(&result);
        ASSERT_NE(failure, nullptr) << name;
        EXPECT_EQ(*failure, InstallFailure::notOurs) << name;
        EXPECT_TRUE(leftInReleases().isEmpty()) << name << ": " << leftInReleases().join(u',').toStdString();
    }
    QString releases() const { return dir.filePath(u"releases"_s); }
    QString tarball() const { return dir.filePath(u"release.tar.xz"_s); }
    QStringList leftInReleases() const
    {
        // Hidden and System bring dot files, pipes and dangling links into the list, so a
        // half-made leftover of any such kind shows. A folder that does not exist lists as empty.
        return QDir(releases()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    }

    QTemporaryDir dir;
};

TEST_F(Unpacking, LaysOutTheReleaseWithPlainModesAndItsHashes)
{
    ASSERT_TRUE(test::writeTarball(tarball(), test::releaseEntries(u"2.4.0"_s)));
    const auto result = unpackRelease(tarball(), releases(), u"2.4.0"_s);
    ASSERT_TRUE(std::holds_alternative<StagedRelease>(result));
    const StagedRelease& staged = std::get<StagedRelease>(result);
    EXPECT_EQ(staged.folder, QDir(releases()).filePath(u"2.4.0"_s));
    // The release is the sole entry: no temporary folder or partial copy stays beside it.
    EXPECT_EQ(leftInReleases(), QStringList{u"2.4.0"_s});

    struct stat info { };
    // lstat reports on a link itself instead of its target. The mask 07777 drops the file type but
    // keeps setuid, setgid and sticky, so a result of 0755 also shows those three bits are clear.
    const auto modeOf = [&](const QString& path) {
        ::lstat(QFile::encodeName(QDir(staged.folder).filePath(path)).constData(), &info);
        return info.st_mode & 07777;
    };
    EXPECT_EQ(modeOf(u"bin/nivola"_s), 0755u);
    EXPECT_EQ(modeOf(u"share/nivola/version"_s), 0644u);
    EXPECT_EQ(modeOf(u"share/nivola/readme.txt"_s), 0644u);
    EXPECT_EQ(modeOf(u"share/nivola"_s), 0755u);
    EXPECT_EQ(modeOf(u"."_s), 0755u);

    // The hashes cover the three files; folders have none. Their keys are paths relative to the
    // release folder.
    ASSERT_EQ(staged.hashes.size(), 3u);
    EXPECT_EQ(QString::fromLatin1(staged.hashes.at(u"share/nivola/readme.txt"_s)),
        sha256OfFile(QDir(staged.folder).filePath(u"share/nivola/readme.txt"_s)));
    EXPECT_TRUE(stagedTreeUnchanged(staged));
}

TEST_F(Unpacking, RefusesEveryBreachAndLeavesNothing)
{
    // Adds one entry to an otherwise good release, so that entry is the reason for the refusal.
    const auto with = [](TarEntry extra) {
        std::vector<TarEntry> entries = test::releaseEntries(u"2.4.0"_s);
        entries.push_back(std::move(extra));
        return entries;
    };
    std::vector<TarEntry> wrongVersion = test::releaseEntries(u"2.4.0"_s);
    // Index 2 is the version file in what releaseEntries returns. This line and the erase below
    // depend on that order.
    wrongVersion[2].content = "2.5.0\n";
    std::vector<TarEntry> noVersion = test::releaseEntries(u"2.4.0"_s);
    noVersion.erase(noVersion.begin() + 2);
    std::vector<TarEntry> twice = with({u"bin/nivola"_s, "other", TarEntry::Kind::file, 0755, {}});

    struct Case {
        const char* name;
        std::vector<TarEntry> entries;
        // The version asked for; the last case alone replaces it.
        QString version = u"2.4.0"_s;
    };
    // The paths would land outside the release folder: bin/../../evil goes up two levels after
    // going down one. The hard link is refused although its target lies inside the release. Modes
    // are octal, so 04755 is 0755 plus setuid and 01777 is 0777 plus sticky. In the last case the
    // release is built for the very version asked for, which leaves the form of "../x" as the
    // thing to refuse.
    const Case cases[] = {
        {"climbs out", with({u"bin/../../evil"_s, "x", TarEntry::Kind::file, 0644, {}})},
        {"absolute path", with({u"/tmp/evil"_s, "x", TarEntry::Kind::file, 0644, {}})},
        {"symbolic link", with({u"bin/link"_s, {}, TarEntry::Kind::symlink, 0777, u"/etc/passwd"_s})},
        {"hard link", with({u"bin/hard"_s, {}, TarEntry::Kind::hardlink, 0644, u"bin/nivola"_s})},
        {"device", with({u"dev/null"_s, {}, TarEntry::Kind::device, 0666, {}})},
        {"fifo", with({u"pipe"_s, {}, TarEntry::Kind::fifo, 0644, {}})},
        {"setuid", with({u"bin/root"_s, "x", TarEntry::Kind::file, 04755, {}})},
        {"sticky folder", with({u"tmp"_s, {}, TarEntry::Kind::folder, 01777, {}})},
        {"same file twice", twice},
        {"version file says another", wrongVersion},
        {"no version file", noVersion},
        {"version that is a path", test::releaseEntries(u"../x"_s), u"../x"_s},
    };
    // The cases share one tarball path and one releases folder, so a leftover of one would also
    // fail those after it.
    for (const Case& c : cases) {
        ASSERT_TRUE(test::writeTarball(tarball(), c.entries)) << c.name;
        expectRefused(unpackRelease(tarball(), releases(), c.version), c.name);
    }
}

TEST_F(Unpacking, StaysWithinItsLimitsAndRefusesDamage)
{
    ASSERT_TRUE(test::writeTarball(tarball(), test::releaseEntries(u"2.4.0"_s)));
    // One limit is tight at a time: first 3 entries with 1 GiB (1 << 30 bytes) allowed, then 10
    // entries with 20 bytes.
    expectRefused(unpackRelease(tarball(), releases(), u"2.4.0"_s, UnpackLimits{3, qint64(1) << 30}), "entries");
    expectRefused(unpackRelease(tarball(), releases(), u"2.4.0"_s, UnpackLimits{10, 20}), "bytes");

    QFile whole(tarball());
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    whole.close();
    const QString cut = dir.filePath(u"cut.tar.xz"_s);
    QFile part(cut);
    ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    // Half the bytes keep the start of the xz stream but not its end, so the file looks right
    // until it is read further.
    part.write(bytes.left(bytes.size() / 2));
    part.close();
    expectRefused(unpackRelease(cut, releases(), u"2.4.0"_s), "cut short");
    // A tarball that cannot be opened is refused as notOurs too, without a failure of its own.
    expectRefused(unpackRelease(dir.filePath(u"missing"_s), releases(), u"2.4.0"_s), "missing");
}

TEST_F(Unpacking, NoticesAStagedTreeThatChanged)
{
    ASSERT_TRUE(test::writeTarball(tarball(), test::releaseEntries(u"2.4.0"_s)));
    const auto result = unpackRelease(tarball(), releases(), u"2.4.0"_s);
    ASSERT_TRUE(std::holds_alternative<StagedRelease>(result));
    const StagedRelease staged = std::get<StagedRelease>(result);
    const QDir tree(staged.folder);

    // Append mode creates a missing file, so the same helper both alters bin/nivola and adds
    // bin/extra. The file closes when the lambda returns, so the bytes are on disk before the next
    // check.
    const auto append = [&](const QString& path, const QByteArray& bytes) {
        QFile file(tree.filePath(path));
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(bytes);
    };
    append(u"bin/nivola"_s, "rm -rf ~\n");
    EXPECT_FALSE(stagedTreeUnchanged(staged));

    const auto again = unpackRelease(tarball(), releases(), u"2.4.0"_s); // replaces the changed tree
    ASSERT_TRUE(std::holds_alternative<StagedRelease>(again));
    // The first result still describes the second tree, because the same tarball gives the same
    // folder and hashes.
    ASSERT_TRUE(stagedTreeUnchanged(staged));
    // Each change below is undone before the next one, so an added file, a link and a missing file
    // are each noticed on their own.
    append(u"bin/extra"_s, "x");
    EXPECT_FALSE(stagedTreeUnchanged(staged));
    ASSERT_TRUE(QFile::remove(tree.filePath(u"bin/extra"_s)));
    ASSERT_TRUE(QFile::link(u"/etc/passwd"_s, tree.filePath(u"bin/link"_s)));
    EXPECT_FALSE(stagedTreeUnchanged(staged));
    ASSERT_TRUE(QFile::remove(tree.filePath(u"bin/link"_s)));
    ASSERT_TRUE(QFile::remove(tree.filePath(u"share/nivola/readme.txt"_s)));
    EXPECT_FALSE(stagedTreeUnchanged(staged));
}

} // namespace
} // namespace nivola::updates
