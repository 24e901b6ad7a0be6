/*
 * Checks how wallpaper files on disk are matched with their listing, and how the sums that save
 * reading them again are stored. checkFiles takes the listed items and the stored sums and sorts
 * the result into missing files and newly found sums. StoredChecksums keeps such sums in the
 * defaults, and its test covers merging and a damaged value.
 */
#include "wallpapers/layer.h"
#include "wallpapers/stored_checksums.h"
#include "wallpapers/wallpaper_files.h"

#include "platform/defaults.h"
#include "support/qt_printers.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>

namespace nivola::wallpapers {
namespace {

using namespace Qt::StringLiterals;

// Has 17 bytes, as does "a picture of rain" in the cases below, so those two differ by their sum
// and never by their size.
const QByteArray content = "a picture of snow";

QString sumOf(const QByteArray& bytes)
{
    // toHex writes lower case, which is why the upper-case listing below fails to match.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// A file on disk against its listing: whether it counts as good, and whether its content had to
// be read (its sum is then found, to be stored).
struct Case {
    const char* name;
    std::optional<QByteArray> onDisk; // nothing: no file
    std::optional<QString> stored; // the stored sum of its name
    qint64 listedSize;
    QString listedSum;
    bool good;
    // Really says whether the sum lands in found, which happens only when it matches the listing.
    // In wrongContent the size fits and no sum is stored, yet this is false because the sum is
    // wrong.
    bool hashed;
};

TEST(FileCheckTest, AFileIsGoodWhenItsSizeAndStoredOrHashedSumMatch)
{
    // The first case holds the wrong content on purpose: it passes since size and stored sum agree
    // with the listing, which shows the file was not read. One byte less fails in spite of the
    // same stored sum, so the size counts as well.
    const Case cases[] = {
        {"storedSumTrustedWithoutReading", QByteArray("a picture of rain"), sumOf(content), content.size(),
            sumOf(content), true, false},
        {"staleStoredSumHashedAgain", content, u"0000"_s, content.size(), sumOf(content), true, true},
        {"noStoredSumHashed", content, std::nullopt, content.size(), sumOf(content), true, true},
        {"oneByteShortDespiteStoredSum", content.chopped(1), sumOf(content), content.size(), sumOf(content), false,
            false},
        {"wrongContent", QByteArray("a picture of rain"), std::nullopt, content.size(), sumOf(content), false, false},
        {"noFile", std::nullopt, sumOf(content), content.size(), sumOf(content), false, false},
        {"upperCaseSumNeverMatches", content, std::nullopt, content.size(), sumOf(content).toUpper(), false, false},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so that noFile cannot find a file left by an earlier one.
        QTemporaryDir folder;
        if (c.onDisk) {
            // The file closes at the end of this block, which writes its bytes out before
            // checkFiles looks at it.
            QFile file(QDir(folder.path()).filePath(u"snow.jpg"_s));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(*c.onDisk);
        }
        std::map<QString, QString> stored;
        if (c.stored)
            stored[u"snow.jpg"_s] = *c.stored;
        const Item item{u"snow.jpg"_s, QUrl(u"https://files.example/snow.jpg"_s), c.listedSize, c.listedSum};

        const FileCheck check = checkFiles({item}, stored, folder.path());

        EXPECT_EQ(check.missing.empty(), c.good) << c.name;
        EXPECT_EQ(check.found.contains(u"snow.jpg"_s), c.hashed) << c.name;
        if (c.hashed) {
            EXPECT_EQ(check.found.at(u"snow.jpg"_s), c.listedSum) << c.name;
        }
    }
}

TEST(StoredChecksumsTest, SumsAreAddedAndReplacedAndAnyValueOfAnotherTypeEmptiesThem)
{
    QTemporaryDir folder;
    Defaults defaults(folder.filePath(u"defaults.json"_s));
    EXPECT_TRUE(StoredChecksums::read(defaults).empty());

    StoredChecksums::add(defaults, {{u"a.jpg"_s, u"aa"_s}, {u"b.jpg"_s, u"bb"_s}});
    // The second call replaces b.jpg, adds the preview and leaves a.jpg alone.
    StoredChecksums::add(defaults, {{u"b.jpg"_s, u"b2"_s}, {u"preview-a.jpg"_s, u"pa"_s}});
    EXPECT_EQ(StoredChecksums::read(defaults),
        (std::map<QString, QString>{{u"a.jpg"_s, u"aa"_s}, {u"b.jpg"_s, u"b2"_s}, {u"preview-a.jpg"_s, u"pa"_s}}));

    // A single number among the values voids the whole dictionary, the good a.jpg entry included.
    defaults.setDictionary(QLatin1StringView(StoredChecksums::key), {{"a.jpg", "aa"}, {"b.jpg", 3}});
    EXPECT_TRUE(StoredChecksums::read(defaults).empty());
    // Adding starts from what read gives, here nothing, so the damaged value is replaced and only
    // c.jpg remains.
    StoredChecksums::add(defaults, {{u"c.jpg"_s, u"cc"_s}});
    EXPECT_EQ(StoredChecksums::read(defaults), (std::map<QString, QString>{{u"c.jpg"_s, u"cc"_s}}));
}

} // namespace
} // namespace nivola::wallpapers
