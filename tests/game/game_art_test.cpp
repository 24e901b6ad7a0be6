/*
 * Checks how GameArt picks a picture for a side, age and kind: from a file, from an earlier
 * stage's file tinted for the age, or from a drawn sketch. Each test starts with an empty sprites
 * folder, adds the files it needs, then builds GameResources on the folder and GameArt on that.
 * Sketches are also examined by pixel, to find their labels and the roof points taken from an
 * igloo's outline.
 */
#include "game/game_art.h"
#include "game/game_resources.h"

#include "game/layer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace nivola::game {
namespace {

using namespace Qt::StringLiterals;

// Gives each test its own temporary folder, removed afterwards, so pictures added in one test
// cannot turn up in another. The sprites directory is made up front because QImage::save does not
// create directories.
class GameArtTest : public testing::Test {
protected:
    GameArtTest() { QDir().mkpath(folder.filePath(u"sprites"_s)); }

    // Writes a picture of one flat colour, so that a tint can be read from any pixel; its size
    // must reach past (5, 5), where expectColor looks.
    void addPicture(const QString& name, QColor color = Qt::white, QSize size = {20, 30})
    {
        QImage picture(size, QImage::Format_ARGB32);
        picture.fill(color);
        picture.save(folder.filePath(u"sprites/"_s + name + u".png"_s));
    }

    QTemporaryDir folder;
};

// The colour a white picture should have after tinting: 62 % white plus 38 % tint. A tint channel
// of 0.5 gives 0.62 + 0.19 = 0.81, and one of 1 leaves white unchanged. It holds for white
// pictures only, as the 1.0 stands for the picture's own channel.
QColor blended(QColor tint)
{
    const auto mix = [](double tintChannel) { return (1 - 0.38) * 1.0 + 0.38 * tintChannel; };
    return QColor::fromRgbF(float(mix(tint.redF())), float(mix(tint.greenF())), float(mix(tint.blueF())));
}

// Allows 0.01 per channel, about two and a half of 255 steps, which absorbs the rounding to eight
// bits.
void expectColor(const QImage& picture, QColor expected)
{
    const QColor seen = picture.pixelColor(5, 5);
    EXPECT_NEAR(seen.redF(), expected.redF(), 0.01);
    EXPECT_NEAR(seen.greenF(), expected.greenF(), 0.01);
    EXPECT_NEAR(seen.blueF(), expected.blueF(), 0.01);
}

TEST_F(GameArtTest, WithoutFilesEveryPictureIsItsSketch)
{
    GameResources resources(folder.path());
    GameArt art(resources);
    const QImage idle = art.unit(GameSide::santa, 0, UnitKind::melee, false);
    EXPECT_EQ(idle, GameArt::drawn({GameArt::Sketch::Kind::idle, UnitKind::melee}, GameSide::santa, 0));
    EXPECT_EQ(idle.size(), QSize(80, 112));
    // The same request returns the same image data, so the sketch is drawn once and kept; another
    // age gets an image of its own.
    EXPECT_EQ(art.unit(GameSide::santa, 0, UnitKind::melee, false).cacheKey(), idle.cacheKey());
    EXPECT_NE(art.unit(GameSide::santa, 1, UnitKind::melee, false).cacheKey(), idle.cacheKey());
    EXPECT_EQ(art.unit(GameSide::krampus, 2, UnitKind::heavy, true).size(), QSize(152, 160));
    EXPECT_EQ(art.igloo(4, GameSide::krampus).size(), QSize(360, 280));
    EXPECT_EQ(art.owner(GameSide::santa, true).size(), QSize(88, 120));
    EXPECT_EQ(art.shot(0, GameSide::santa, true).size(), QSize(24, 24));
    EXPECT_EQ(art.special(3, GameSide::santa).size(), QSize(96, 96));
    // With no file to borrow from, the stage is the age asked for.
    EXPECT_EQ(art.unitStage(3, GameSide::santa, UnitKind::ranged), 3);

    const GameArt::TurretLook light = art.turretLook(GameSide::santa, 0, TurretKind::light);
    EXPECT_EQ(light.color, QColor::fromRgbF(0.6F, 0.85F, 1.0F));
    EXPECT_EQ(light.scale, 0.78);
    // The light turret shares the common picture; its colour and scale travel beside it instead of
    // being painted in.
    EXPECT_EQ(light.picture.cacheKey(), art.turret(0, GameSide::santa).cacheKey());
    EXPECT_FALSE(art.turretLook(GameSide::santa, 0, TurretKind::medium).color);
    EXPECT_EQ(art.turretLook(GameSide::santa, 0, TurretKind::heavy).scale, 1.25);
    EXPECT_EQ(art.turretShot(GameSide::krampus, 1, TurretKind::heavy).second, 1.5);
    // A walking frame without a file yields nothing, not a sketch, unlike the pictures above.
    EXPECT_FALSE(art.named(u"santa_1_melee_walk1"_s, 0, 0));

    // The striking sketch differs from the one at rest only by its lean and its arm.
    const QImage attack = GameArt::drawn({GameArt::Sketch::Kind::attack, UnitKind::melee}, GameSide::santa, 0);
    EXPECT_NE(attack, idle);
    EXPECT_EQ(attack.size(), idle.size());
}

// The pixel columns of `band` (y-up points of a two-pixels-a-point sketch) that hold a pixel near
// `ink`, in runs apart by more than a point: each run one glyph of a label.
std::vector<std::pair<int, int>> inkRuns(const QImage& sketch, QRectF band, const QColor& ink, int tolerance = 24)
{
    std::vector<std::pair<int, int>> runs;
    const int height = sketch.height();
    bool inRun = false;
    // Two pixels make a point, and image rows run downwards while the band runs up, so the band's
    // bottom(), its larger y, gives the first row. In a sketch 280 high, a band from y 59 to 73
    // covers rows 134 to 161.
    for (int x = int(band.left() * 2); x < int(band.right() * 2); ++x) {
        bool inked = false;
        for (int y = height - int(band.bottom() * 2); y < height - int(band.top() * 2) && !inked; ++y) {
            const QColor seen = sketch.pixelColor(x, y);
            inked = seen.alpha() > 200 && std::abs(seen.red() - ink.red()) < tolerance
                && std::abs(seen.green() - ink.green()) < tolerance && std::abs(seen.blue() - ink.blue()) < tolerance;
        }
        // A new run needs at least three clear columns after the last inked one; across one or two
        // the old run goes on, so a broken stroke stays one glyph. The first inked column always
        // opens a run, which keeps runs.back() below valid.
        if (inked && !inRun && (runs.empty() || x - runs.back().second > 3))
            runs.emplace_back(x, x);
        if (inked)
            runs.back().second = x;
        inRun = inked;
    }
    return runs;
}

TEST_F(GameArtTest, SketchesAreLabelledAndKrampusLabelsReadOnceMirrored)
{
    // "M1" on the melee unit of the first age: two glyphs of the eye's colour, centred on the body,
    // above the age's stripe of nearly that colour.
    const QImage melee = GameArt::drawn({GameArt::Sketch::Kind::idle, UnitKind::melee}, GameSide::santa, 0);
    // These repeat the sketch's proportions in points, for a picture 40 by 56: a body 31.2 wide
    // starting at 4.4, and 48.16 high.
    const double bw = 0.78 * 40;
    const double x0 = (40 - bw) / 2;
    const double bh = 0.86 * 56;
    // Takes the ink from the eye itself, at pixel (50, 36), so the test need not name the colour.
    const QColor eye = melee.pixelColor(int((x0 + bw - 10.5) * 2), melee.height() - int((1 + bh - 11) * 2));
    const double stripeTop = 1 + 0.36 * bh + 5;
    // The band starts a point above the stripe, and the tolerance is half the default, to keep the
    // stripe's similar colour out of the runs.
    const auto letters = inkRuns(melee, {x0 + 2, stripeTop + 1, bw - 4, 6}, eye, 12);
    ASSERT_EQ(letters.size(), 2U) << "M and 1";
    // The sum is halved for the middle and again for points; the + 1 is there because a run's end
    // is inclusive. Runs 30 to 41 and 46 to 49 give (30 + 49 + 1) / 4 = 20.
    const double centre = (letters.front().first + letters.back().second + 1) / 4.0;
    EXPECT_NEAR(centre, 20, 1.5);
    EXPECT_GT(letters[0].second - letters[0].first, letters[1].second - letters[1].first) << "M is wider than 1";

    // "igloo 5": the gap before the 5 lies right of the middle for santa; krampus's picture,
    // which the scene turns about, holds the label mirrored, the gap left of the middle.
    for (const GameSide side : allSides) {
        const QImage igloo = GameArt::drawn({GameArt::Sketch::Kind::igloo}, side, 4);
        const QColor body = igloo.pixelColor(180, igloo.height() - int((0.82 * 140 + 2.5) * 2));
        const auto glyphs = inkRuns(igloo, {2, 0.4 * 140 + 3, 0.66 * 180 - 4, 14}, body);
        // Close glyphs may merge, so the count is not fixed, but comparing gaps takes at least two
        // of them and so three runs.
        ASSERT_GE(glyphs.size(), 3U) << sideWord(side).toStdString();
        // Index of the run before the widest gap; on a tie the earlier gap stays.
        std::size_t widest = 0;
        for (std::size_t i = 1; i + 1 < glyphs.size(); ++i) {
            if (glyphs[i + 1].first - glyphs[i].second > glyphs[widest + 1].first - glyphs[widest].second)
                widest = i;
        }
        const double gap = (glyphs[widest].second + glyphs[widest + 1].first) / 2.0;
        const double textMiddle = (glyphs.front().first + glyphs.back().second) / 2.0;
        if (side == GameSide::santa)
            EXPECT_GT(gap, textMiddle) << "igloo 5";
        else
            EXPECT_LT(gap, textMiddle) << "5 oolgi, mirrored";
    }
}

// File names count stages from 1 and ages from 0, so santa_2 serves age 1. Ages 2 to 4 have no
// file and borrow it, each with its own tint.
TEST_F(GameArtTest, OlderStagesAreTintedForTheAge)
{
    addPicture(u"santa_1_melee_idle"_s);
    addPicture(u"santa_2_melee_idle"_s);
    addPicture(u"santa_1_melee_attack"_s, Qt::black);
    GameResources resources(folder.path());
    GameArt art(resources);
    expectColor(art.unit(GameSide::santa, 0, UnitKind::melee, false), Qt::white);
    expectColor(art.unit(GameSide::santa, 1, UnitKind::melee, false), Qt::white);
    // The tint (0.75, 0.5, 1) turns white into (0.905, 0.81, 1).
    expectColor(art.unit(GameSide::santa, 2, UnitKind::melee, false), blended(QColor::fromRgbF(0.75F, 0.5F, 1.0F)));
    expectColor(art.unit(GameSide::santa, 3, UnitKind::melee, false), blended(QColor::fromRgbF(0.45F, 0.8F, 1.0F)));
    expectColor(art.unit(GameSide::santa, 4, UnitKind::melee, false), blended(QColor::fromRgbF(1.0F, 0.8F, 0.3F)));
    EXPECT_EQ(art.unitStage(4, GameSide::santa, UnitKind::melee), 1);

    // Stage 2 has no attack file: the striking sketch, not stage 1's attack.
    EXPECT_EQ(art.unit(GameSide::santa, 1, UnitKind::melee, true),
        GameArt::drawn({GameArt::Sketch::Kind::attack, UnitKind::melee}, GameSide::santa, 1));
    expectColor(art.unit(GameSide::santa, 0, UnitKind::melee, true), Qt::black);

    addPicture(u"santa_turret_1"_s);
    addPicture(u"santa_turret_1_heavy"_s, Qt::red);
    // A fresh pair reads the folder after the turret files were added, so nothing the first pair
    // has kept can affect the result.
    GameResources more(folder.path());
    GameArt withTurrets(more);
    // A heavy turret with its own file is shown as it is, at scale 1 and not 1.25; the light one,
    // without a file, still shrinks the common picture.
    const GameArt::TurretLook heavy = withTurrets.turretLook(GameSide::santa, 0, TurretKind::heavy);
    EXPECT_FALSE(heavy.color);
    EXPECT_EQ(heavy.scale, 1.0);
    expectColor(heavy.picture, Qt::red);
    EXPECT_EQ(withTurrets.turretLook(GameSide::santa, 0, TurretKind::light).scale, 0.78);
}

TEST_F(GameArtTest, RoofsFollowTheIgloosTop)
{
    GameResources resources(folder.path());
    GameArt art(resources);
    // Recognises the default roof by its turret and two of its seats. Exact comparison works
    // because the defaults are constants, not results of a calculation.
    const auto fixed = [](const GameArt::Roof& roof) {
        return roof.turret == 0.3 && roof.seats[0] == std::pair(0.4, 0.66) && roof.seats[3] == std::pair(0.8, 0.5);
    };
    QImage clear(100, 80, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    EXPECT_TRUE(fixed(art.roof(clear)));
    // A single opaque column, though it runs the full height, is still answered with the default
    // roof.
    QImage column = clear.copy();
    for (int y = 0; y < 80; ++y)
        column.setPixelColor(50, y, Qt::white);
    EXPECT_TRUE(fixed(art.roof(column)));

    const QImage igloo = art.igloo(0, GameSide::santa);
    const GameArt::Roof roof = art.roof(igloo);
    EXPECT_FALSE(fixed(roof));
    // 0.3 * 132 / 140 is about 0.283, far enough from the default 0.3 for the tolerance of 0.01 to
    // tell them apart.
    EXPECT_NEAR(roof.turret, 0.3 * (140 - 8) / 140, 0.01);
    // Seats 2 and 3 lie outside seats 0 and 1, to the left and the right, and have the smaller
    // second value, as on a dome that falls away from its middle.
    EXPECT_GT(roof.seats[0].second, roof.seats[2].second);
    EXPECT_GT(roof.seats[1].second, roof.seats[3].second);
    EXPECT_LT(roof.seats[2].first, roof.seats[0].first);
    EXPECT_GT(roof.seats[3].first, roof.seats[1].first);
    EXPECT_EQ(art.roof(igloo).seats, roof.seats);
}

} // namespace
} // namespace nivola::game
