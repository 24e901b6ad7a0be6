/*
 * Checks which picture an avatar number yields and how a name tag is laid out around one. The
 * first test reads from a temporary folder holding a single avatar, so fallbacks and caching show;
 * the second reads the compiled-in pictures and compares each pair with smallDifference. The last
 * builds tags with and without a name and measures their child nodes.
 */
#include "game/avatars.h"
#include "game/game_resources.h"

#include "game/layer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <vector>

namespace nivola::game {
namespace {

using namespace Qt::StringLiterals;

TEST(Avatars, OutsideTheRangeIsAvatarZeroAndMissingFilesAreBlank)
{
    QTemporaryDir folder;
    QDir().mkpath(folder.filePath(u"avatars"_s));
    QImage zero(52, 52, QImage::Format_ARGB32);
    zero.fill(Qt::red);
    zero.save(folder.filePath(u"avatars/0.png"_s));
    GameResources resources(folder.path());
    Avatars avatars(resources);
    const QImage first = avatars.avatarImage(0);
    EXPECT_EQ(first.size(), QSize(52, 52));
    // Equal cache keys mean the same image data, not merely equal pixels: 30, one past the last
    // number, and -1 both share avatar 0's picture.
    EXPECT_EQ(avatars.avatarImage(30).cacheKey(), first.cacheKey());
    EXPECT_EQ(avatars.avatarImage(-1).cacheKey(), first.cacheKey());
    // Number 7 is in range but has no file, so it gets a 128 by 128 blank, and asking again
    // returns that same blank.
    const QImage blank = avatars.avatarImage(7);
    EXPECT_EQ(blank.size(), QSize(128, 128));
    EXPECT_EQ(avatars.avatarImage(7).cacheKey(), blank.cacheKey());
    EXPECT_EQ(avatars.avatarTexture(30).cacheKey(), avatars.avatarTexture(0).cacheKey());

    const auto& groups = Avatars::avatarGroups();
    // Numbers are dealt out in steps of five: group 0 holds 0, 5, 10 and so on, group 4 ends at 4
    // + 5 * 5 = 29.
    EXPECT_EQ(groups[0], (std::vector<int>{0, 5, 10, 15, 20, 25}));
    EXPECT_EQ(groups[4], (std::vector<int>{4, 9, 14, 19, 24, 29}));
}

// How far apart two pictures look at the size of a name tag's avatar: the mean difference of
// their channels, 0 to 255.
double smallDifference(const QImage& a, const QImage& b)
{
    constexpr int side = 26;
    // Both pictures are brought to plain ARGB32 so that the channels read below are not multiplied
    // by alpha.
    const QImage small1
        = a.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_ARGB32);
    const QImage small2
        = b.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const QRgb p = small1.pixel(x, y);
            const QRgb q = small2.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q))
                + std::abs(qAlpha(p) - qAlpha(q));
        }
    }
    // Averages over 26 * 26 * 4 = 2704 channel values; opaque pictures differing only by 255 in
    // red score 63.75. Corners clear in both add nothing, so the discs must differ by more than
    // the mean suggests.
    return sum / (side * side * 4);
}

// The compiled-in avatars: every one drawn, round (clear corners, an opaque middle), and no two
// alike at a name tag's 26 pixels.
TEST(Avatars, AllThirtyAreCompiledInRoundAndDistinct)
{
    const GameResources resources;
    Avatars avatars(resources);
    std::vector<QImage> pictures;
    for (int n = 0; n < Avatars::count; ++n) {
        const QImage picture = avatars.avatarImage(n).convertToFormat(QImage::Format_ARGB32);
        // Stops the test on a wrong size, since the fixed pixel positions below need 192 by 192.
        ASSERT_EQ(picture.size(), QSize(192, 192)) << n;
        EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0) << n;
        EXPECT_EQ(qAlpha(picture.pixel(191, 191)), 0) << n;
        EXPECT_EQ(qAlpha(picture.pixel(96, 96)), 255) << n;
        EXPECT_EQ(qAlpha(picture.pixel(96, 4)), 255) << n; // the disc reaches the edge
        pictures.push_back(picture);
    }
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        for (std::size_t j = i + 1; j < pictures.size(); ++j) {
            const double difference = smallDifference(pictures[i], pictures[j]);
            EXPECT_GT(difference, 12) << "avatars " << i << " and " << j << " look alike";
        }
    }
}

TEST(NameTag, IsAsWideAsItsNameAndFortySixPoints)
{
    QImage avatar(52, 52, QImage::Format_ARGB32_Premultiplied);
    const auto empty = nameTag(QString(), avatar);
    ASSERT_EQ(empty->children().size(), 3u);
    EXPECT_DOUBLE_EQ(empty->children()[0]->contentRect().width(), 46 + 1); // with its outline
    // The tag is centred on its origin, so -23 is the left edge of an empty one 46 wide: the
    // avatar sits at -8, the label at 13.
    EXPECT_EQ(empty->children()[1]->position(), QPointF(-23 + 15, 0));
    EXPECT_EQ(empty->children()[2]->position(), QPointF(-23 + 36, 0));

    const auto named = nameTag(u"Mira"_s, avatar);
    const auto* label = dynamic_cast<const LabelNode*>(named->children()[2].get());
    ASSERT_TRUE(label);
    // A label 30 wide makes a tag of 76, and 77 with the outline.
    const double width = label->frame().width() + 46;
    EXPECT_DOUBLE_EQ(named->children()[0]->contentRect().width(), width + 1);
    EXPECT_EQ(dynamic_cast<const SpriteNode*>(named->children()[1].get())->size(), QSizeF(26, 26));
}

} // namespace
} // namespace nivola::game
