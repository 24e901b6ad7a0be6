/*
 * Checks the small pictures drawn for news cards: that each art id paints, that shapes and frames
 * stand at their computed places, and that fixed colours show where expected. Most pictures borrow
 * others through NewsArtSources, a set of replaceable functions, and the tests swap these to leave
 * a picture out or paint it magenta. The helpers at the top draw on a stage of 280 by 196 points
 * and compare images pixel by pixel. Most geometry tests need no image and check the numbers
 * alone.
 */
#include "app/news_pictures.h"
#include "kit/sag_range.h"
#include "news/layer.h"
#include "news/news_art.h"
#include "news/news_art_cache.h"
#include "news/news_art_kit.h"
#include "news/news_art_sources.h"
#include "news/news_cards.h"
#include "news/news_previews.h"
#include "support/canvas_probe.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace nivola::news {
namespace {

using namespace Qt::StringLiterals;

constexpr double scale = 2;

// A transparent stage at two pixels a point with `paint` drawn on it.
template <typename Paint>
QImage stage(Paint paint)
{
    // 560 by 392 pixels at a ratio of 2 make the stage of 280 by 196 points, so painting code
    // works in points throughout.
    QImage image(560, 392, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    return image;
}

// The colour under `point` of a stage (points, y down), unpremultiplied.
QColor at(const QImage& image, QPointF point)
{
    // Points become pixels here: (131, 92) reads the pixel (262, 184).
    return image.pixelColor(int(point.x() * scale), int(point.y() * scale));
}

// Looks at every second pixel of every second row and stops at the first that is not fully
// transparent. The image must have 32-bit pixels with alpha, as the lines are read as QRgb.
bool drawsSomething(const QImage& image)
{
    for (int y = 0; y < image.height(); y += 2) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); x += 2) {
            if (qAlpha(line[x]) > 0)
                return true;
        }
    }
    return false;
}

// `picture` in flat magenta, its shape and pixel ratio kept: a borrowed picture that shows where
// it was put.
QImage marked(const QImage& picture)
{
    // In this format colour and alpha are independent, so full magenta can be written beside any
    // alpha. In a premultiplied one the colour would have to be scaled by the alpha first.
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            line[x] = qRgba(255, 0, 255, qAlpha(line[x]));
    }
    // The ratio decides the size in points: 80 pixels at 2 cover 40 points, and at 1 they would
    // cover 80 and move the mark.
    out.setDevicePixelRatio(picture.devicePixelRatio());
    return out;
}

// The pixels of `image` (ARGB32, unpremultiplied on reading) the magenta of `marked` covers.
QRect markedArea(const QImage& image)
{
    QRect area;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The limits leave room for smoothing and scaling at the edges, where the magenta
            // mixes a little with what lies around it.
            if (c.alphaF() > 0.5 && c.redF() > 0.85 && c.greenF() < 0.15 && c.blueF() > 0.85)
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

// How many pixels differ between `a` and `b` outside `area`.
int changesOutside(const QImage& a, const QImage& b, const QRect& area)
{
    // Premultiplied, a fully transparent pixel has no colour left, so two of them are equal
    // whatever they held before. Both images must have the same size, since the loops follow the
    // first.
    const QImage one = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage two = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int changed = 0;
    for (int y = 0; y < one.height(); ++y) {
        const auto* first = reinterpret_cast<const QRgb*>(one.constScanLine(y));
        const auto* second = reinterpret_cast<const QRgb*>(two.constScanLine(y));
        for (int x = 0; x < one.width(); ++x) {
            // An empty area contains no pixel, so passing QRect() compares the whole image.
            if (area.contains(x, y))
                continue;
            const QRgb p = first[x];
            const QRgb q = second[x];
            // A difference of up to 2 of 255 in a channel counts as rounding and not as a change.
            if (std::abs(qRed(p) - qRed(q)) > 2 || std::abs(qGreen(p) - qGreen(q)) > 2
                || std::abs(qBlue(p) - qBlue(q)) > 2 || std::abs(qAlpha(p) - qAlpha(q)) > 2)
                ++changed;
        }
    }
    return changed;
}

void expectNear(QPointF actual, QPointF expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 0.01);
    EXPECT_NEAR(actual.y(), expected.y(), 0.01);
}

TEST(NewsArt, EveryArtIdPaintsItsStageWithAndWithoutItsBorrowedPictures)
{
    app::NewsPictures pictures;
    const NewsArtSources program = pictures.sources();
    // Lends no pictures at all; each art must still come out at full size with these.
    const NewsArtSources none = NewsArtSources::none();
    ASSERT_EQ(newsArtIds().size(), 46);
    for (const QString& id : newsArtIds()) {
        SCOPED_TRACE(id.toStdString());
        const std::optional<NewsArt> art = newsArt(id, Language::en);
        ASSERT_TRUE(art);
        const QImage whole = newsArtPicture(*art, Language::en, scale, program);
        EXPECT_EQ(whole.size(), QSize(560, 392));
        EXPECT_TRUE(drawsSomething(whole));
        const QImage bare = newsArtPicture(*art, Language::ja, scale, none);
        EXPECT_EQ(bare.size(), QSize(560, 392));
    }
}

// One borrowed picture missing leaves everything else where it stood: the picture with that one
// marked differs from the picture without it only where the mark lay (and its shadow beside it).
TEST(NewsArt, APictureMissingOneBorrowedPictureKeepsTheRestInPlace)
{
    app::NewsPictures pictures;
    const NewsArtSources shared = pictures.sources();
    // Passes an empty result on unchanged, so a picture the program cannot supply is not turned
    // into a mark.
    const auto mark = [](const std::optional<QImage>& picture) -> std::optional<QImage> {
        if (!picture)
            return picture;
        return marked(*picture);
    };
    struct Case {
        const char* id;
        // Marks the one picture (`mark` true) or leaves it out (false).
        std::function<void(NewsArtSources&, bool mark)> change;
    };
    const Case cases[] = {
        {"deck",
            [&](NewsArtSources& s, bool marking) {
                // The flag is captured by value because it is a parameter that is gone by the time
                // the source is called. The sources kept in `shared` are captured by reference and
                // outlive each case.
                s.decoration = [&, marking](const QString& kind) -> std::optional<QImage> {
                    // Other kinds go through to the real source, so the candle alone differs
                    // between the two pictures.
                    if (kind != u"candle"_s)
                        return shared.decoration(kind);
                    return marking ? mark(shared.decoration(kind)) : std::nullopt;
                };
            }},
        {"elves",
            [&](NewsArtSources& s, bool marking) {
                s.elf = [&, marking](ElfPose pose) -> std::optional<QImage> {
                    if (pose != ElfPose::cheerB)
                        return shared.elf(pose);
                    return marking ? mark(shared.elf(pose)) : std::nullopt;
                };
            }},
        {"new-trims",
            [&](NewsArtSources& s, bool marking) {
                s.trimIcon = [&, marking](const QString& trim) -> std::optional<QImage> {
                    if (trim != u"mittens"_s)
                        return shared.trimIcon(trim);
                    return marking ? mark(shared.trimIcon(trim)) : std::nullopt;
                };
            }},
        {"folders",
            [&](NewsArtSources& s, bool marking) {
                s.plainFolder = [&, marking]() -> std::optional<QImage> {
                    return marking ? mark(shared.plainFolder()) : std::nullopt;
                };
            }},
        {"glacivar",
            [&](NewsArtSources& s, bool marking) {
                s.sprite = [&, marking](const QString& name) -> std::optional<QImage> {
                    if (name != u"krampus_igloo_1"_s)
                        return shared.sprite(name);
                    return marking ? mark(shared.sprite(name)) : std::nullopt;
                };
            }},
    };
    constexpr int shadow = 8 * int(scale); // pixels a shadow or glow may reach past a picture
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const std::optional<NewsArt> art = newsArt(QString::fromLatin1(c.id), Language::en);
        ASSERT_TRUE(art);
        // Each case changes fresh copies of the shared sources, so one case's replacement does not
        // reach the next.
        NewsArtSources marking = shared;
        c.change(marking, true);
        NewsArtSources without = shared;
        c.change(without, false);
        const QImage whole = newsArtPicture(*art, Language::en, scale, marking).convertToFormat(QImage::Format_ARGB32);
        const QImage bare = newsArtPicture(*art, Language::en, scale, without);
        const QRect area = markedArea(whole);
        // Without a mark there would be no area to leave out of the comparison, and the last check
        // would say nothing about the borrowed picture.
        ASSERT_FALSE(area.isEmpty()) << "the marked picture shows";
        // Compares all pixels. Equal pictures would mean the one without the source still drew it.
        EXPECT_GT(changesOutside(whole, bare, QRect()), 0) << "it goes when missing";
        // The mark's box is widened by 16 pixels on each side: one that starts at (100, 100) is
        // left out from (84, 84) on.
        EXPECT_EQ(changesOutside(whole, bare, area.adjusted(-shadow, -shadow, shadow, shadow)), 0);
    }
}

TEST(NewsArt, APanelPaintsEachPictureOnceAndNoneForAnUnknownId)
{
    NewsArtCache cache(NewsArtSources::none());
    const QImage& first = cache.picture(u"rainbow"_s, Language::en, scale);
    const QImage& again = cache.picture(u"rainbow"_s, Language::en, scale);
    // The same address shows that the second call returned the kept picture instead of painting
    // another.
    EXPECT_EQ(&first, &again);
    // The language is part of what a picture is kept under, as its words may differ.
    EXPECT_NE(&first, &cache.picture(u"rainbow"_s, Language::de, scale));
    // Ids are matched with their case, so the capital makes this one unknown and the answer is a
    // null image.
    EXPECT_TRUE(cache.picture(u"Rainbow"_s, Language::en, scale).isNull());
}

TEST(NewsArtGeometry, ShapesPassThroughTheirPoints)
{
    const QPainterPath bolt = artkit::boltPath(QRectF(0, 0, 34, 104));
    // The corners are fixed shares of the frame: the first lies at 0.55 of the width, 0.55 × 34 =
    // 18.7, and the second at 0.52 of the height, 0.52 × 104 = 54.08.
    const std::vector<QPointF> corners{
        {18.7, 0}, {3.4, 54.08}, {16.32, 54.08}, {10.2, 104}, {30.6, 41.6}, {18.7, 41.6}, {28.9, 0}};
    // More elements are allowed, since closing a path can add one.
    ASSERT_GE(bolt.elementCount(), 7);
    for (int i = 0; i < 7; ++i)
        expectNear(bolt.elementAt(i), corners.at(std::size_t(i)));

    struct Cap {
        double height;
        std::vector<QPointF> through;
    };
    // The two heights show that the heights scale and the places across do not: the second point
    // stays at 0.3 × 106 = 31.8, while 0.06 of the height gives 0.66 and then 1.56.
    for (const Cap& cap : {Cap{11, {{0, 11}, {31.8, 0.66}, {72.08, 1.54}, {106, 11}}},
             Cap{26, {{0, 26}, {31.8, 1.56}, {72.08, 3.64}, {106, 26}}}}) {
        SCOPED_TRACE(cap.height);
        // Placed anywhere, the cap is drawn from its own corner.
        const QPainterPath path = artkit::snowCapPath(QRectF(50, 50, 106, cap.height));
        // A path stores a curve as three elements, two control points and the end, so the points
        // the outline passes through are elements 0, 3, 6 and 9.
        for (int i = 0; i < 4; ++i)
            expectNear(path.elementAt(i * 3), cap.through.at(std::size_t(i)));
    }
}

TEST(NewsArtGeometry, PicturesStandWhereTheirNumbersPutThem)
{
    // Each flake adds a fixed step to the one before and keeps the fraction. Across, 0.6180339
    // twice is 1.2360678, which leaves 0.2360678; down, 0.13 plus 0.7548776 twice leaves
    // 0.6397552. The diameters grow by 1.1.
    const std::vector<SaverFlake>& flakes = saverFlakes();
    ASSERT_EQ(flakes.size(), 90);
    EXPECT_NEAR(flakes[0].x, 0, 1e-9);
    EXPECT_NEAR(flakes[0].y, 0.13, 1e-9);
    EXPECT_NEAR(flakes[0].diameter, 1.6, 1e-9);
    EXPECT_NEAR(flakes[1].x, 0.6180339, 1e-9);
    EXPECT_NEAR(flakes[1].y, 0.8848776, 1e-9);
    EXPECT_NEAR(flakes[1].diameter, 2.7, 1e-9);
    EXPECT_NEAR(flakes[2].x, 0.2360678, 1e-9);
    EXPECT_NEAR(flakes[2].y, 0.6397552, 1e-9);
    EXPECT_NEAR(flakes[2].diameter, 3.8, 1e-9);

    const std::vector<DaylongStrip> strips = daylongStrips(artkit::stageSize);
    ASSERT_EQ(strips.size(), 4);
    const std::vector<int> indexes{1, 4, 6, 0}; // sunrise, day, sunset, night
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(strips[i].imageIndex, indexes[i]);
        EXPECT_DOUBLE_EQ(strips[i].strip.width(), 70);
        // The badges stand in the middle of strips 70 wide, at 35, 105, 175 and 245, and 23 above
        // the stage's lower edge.
        expectNear(strips[i].badge, {35 + 70.0 * double(i), 196 - 23});
    }
    // The dividers are 1.5 wide and centred on the borders at 70, 140 and 210: the first begins at
    // 70 - 0.75 = 69.25 and the second ends at 140.75.
    const std::vector<QRectF> dividers = daylongDividers(artkit::stageSize);
    ASSERT_EQ(dividers.size(), 3);
    EXPECT_DOUBLE_EQ(dividers[0].left(), 69.25);
    EXPECT_DOUBLE_EQ(dividers[1].right(), 140.75);
    EXPECT_DOUBLE_EQ(dividers[2].left(), 209.25);

    const std::vector<QPointF> handles = stretchHandles({230, 88});
    expectNear(handles.at(0), {29, 34});
    expectNear(handles.at(1), {251, 34});
    expectNear(handles.at(2), {140, 76});

    const SagRange sag = sagRange(34, 40);
    // The sag's range sets the height of the picture: high - low has to be 56.94 for the sum to
    // reach 102.94. The grips below are computed from the same two values.
    const double height = sag.high - sag.low + 46;
    EXPECT_NEAR(height, 102.94, 0.01);
    const std::vector<QPointF> grips = lightsEndsGrips(height, sag.low);
    expectNear(grips.at(0), {31, 64});
    expectNear(grips.at(1), {249, 24});
    expectNear(grips.at(2), {120, 78});

    const std::vector<QRectF> rings = rainbowRings();
    ASSERT_EQ(rings.size(), 6);
    for (std::size_t i = 0; i < rings.size(); ++i) {
        // The radii shrink by 7 from the outside in: 115, 108, 101, 94, 87, 80, all round one
        // centre near the foot of the stage.
        EXPECT_DOUBLE_EQ(rings[i].width() / 2, 115 - 7.0 * double(i));
        expectNear(rings[i].center(), {140, 190});
    }
}

TEST(NewsArtGeometry, TheMenuWidensForALongRowOnly)
{
    const std::vector<NewsMenuRow> shortRows{{u"Rain"_s, u"rain"_s, Qt::blue}, {u"Snow"_s, u"snow"_s, Qt::blue}};
    EXPECT_DOUBLE_EQ(menuFrame(shortRows, 214).width(), 214);
    EXPECT_DOUBLE_EQ(menuFrame(shortRows, 214).bottom(), 196 - 16);
    const std::vector<NewsMenuRow> longRows{
        {u"Rain"_s, u"rain"_s, Qt::blue}, {u"A row whose text needs far more room than the menu has"_s, {}, Qt::blue}};
    const QRectF wide = menuFrame(longRows, 214);
    EXPECT_GT(wide.width(), 214);
    // 140 is the middle of the 280-point stage, so the menu grows by the same amount on both
    // sides.
    EXPECT_DOUBLE_EQ(wide.center().x(), 140);
}

TEST(NewsArtGeometry, TheFolderRowKeepsTheSecondFolderLargeWhateverIsMissing)
{
    // Two folders found (say "santa" and "bunny_ski"): the second is the large one.
    const std::vector<QRectF> two = christmasFolderFrames(2);
    ASSERT_EQ(two.size(), 2);
    EXPECT_DOUBLE_EQ(two[0].width(), 54);
    EXPECT_DOUBLE_EQ(two[1].width(), 68);
    EXPECT_DOUBLE_EQ(two[0].right() - two[1].left(), 10); // overlapping by 10
    const std::vector<QRectF> three = christmasFolderFrames(3);
    EXPECT_DOUBLE_EQ(three[2].width(), 54);
    EXPECT_DOUBLE_EQ(three[1].center().y(), 98);
}

TEST(NewsArtGeometry, TheFriendsSnowmanStandsOneAboveItsBottomOnABall18Across)
{
    const QImage snowman = sendFriendSnowman(4);
    // Drawn at 4 pixels a point: 46.8 × 4 = 187.2 becomes 188, and 109.28 × 4 = 437.12 becomes
    // 438.
    EXPECT_EQ(snowman.size(), QSize(188, 438)); // 46.8 × 109.28 points, rounded up
    // Half the width of 46.8. Heights in this test count upwards from the bottom edge, so the
    // point at 2 lies in the snowman and the one at 0.5 below it.
    const double cx = 23.4;
    EXPECT_GT(test::alphaAt(snowman, {cx, 2}), 0.9);
    EXPECT_LT(test::alphaAt(snowman, {cx, 0.5}), 0.1);
    // The bottom ball's sides at its centre, 19 up: 18 either side of the middle.
    EXPECT_GT(test::alphaAt(snowman, {cx - 17, 19}), 0.9);
    // The ball's centre is 1 + 18 = 19 up and its radius 18, so 17 from the middle is inside and
    // 18.6 is just outside.
    EXPECT_LT(test::alphaAt(snowman, {cx - 18.6, 19}), 0.1);
    EXPECT_GT(test::alphaAt(snowman, {cx + 17, 19}), 0.9);
    // The middle ball (13 across) and the head (10) on the same line, each side probed below
    // its centre, clear of the arms and the scarf.
    struct Ball {
        double y;
        double r;
    };
    for (const Ball ball : {Ball{44.42, 13}, Ball{63.28, 10}}) {
        SCOPED_TRACE(ball.y);
        const double dy = ball.r * 0.3;
        // Half the ball's width at the probed height, by Pythagoras. For the radius 13 the line
        // lies 3.9 below the centre and half is 12.4, so the probes stand 11.6 and 13.0 from the
        // middle.
        const double half = std::sqrt(ball.r * ball.r - dy * dy);
        for (const double side : {-1.0, 1.0}) {
            EXPECT_GT(test::alphaAt(snowman, {cx + side * (half - 0.8), ball.y - dy}), 0.9) << side;
            EXPECT_LT(test::alphaAt(snowman, {cx + side * (half + 0.6), ball.y - dy}), 0.1) << side;
        }
    }
}

TEST(NewsArtColours, FixedColoursShowWhereThePicturesPutThem)
{
    const QImage gift = stage([](QPainter& p) { paintGiftBox(p, {140, 98}); });
    // Nine points left of the middle lies the red of the box; the next probe, on the middle
    // itself, meets the gold of the ribbon.
    EXPECT_TRUE(test::near(at(gift, {131, 92}), QColor::fromRgbF(0.8F, 0.13F, 0.2F)));
    EXPECT_TRUE(test::near(at(gift, {140, 92}), QColor::fromRgbF(0.95F, 0.75F, 0.27F)));

    const QRectF row = switchRowFrame();
    // The switch is 40 wide and ends 14 before the row's right edge. Both probes lie 5 inside its
    // ends, so each finds either the knob or the bare track.
    const QPointF trackLeft(row.right() - 14 - 40 + 5, row.center().y());
    const QPointF trackRight(row.right() - 14 - 5, row.center().y());
    const QImage on = stage([](QPainter& p) { paintSwitchRow(p, u"Frequent visitors"_s, true); });
    EXPECT_TRUE(test::near(at(on, trackLeft), QColor::fromRgbF(0.12F, 0.44F, 0.88F)));
    EXPECT_TRUE(test::near(at(on, trackRight), Qt::white)); // the knob at the right
    const QImage off = stage([](QPainter& p) { paintSwitchRow(p, u"Frequent visitors"_s, false); });
    EXPECT_TRUE(test::near(at(off, trackLeft), Qt::white)); // the knob at the left
    // Compares blue with red instead of naming a colour, because the pale track is see-through and
    // its exact shade matters less than its lack of blue.
    EXPECT_LT(at(off, trackRight).blueF() - at(off, trackRight).redF(), 0.15); // pale ink, no blue

    const QImage rainbow = stage([](QPainter& p) { paintRainbow(p, Language::en); });
    // The highest point of the outermost ring: the radius of 115 above the centre at 190 gives 75.
    const QColor outer = at(rainbow, {140, 190 - 115});
    EXPECT_GT(outer.redF(), 0.85);
    EXPECT_LT(outer.greenF(), 0.4);
    EXPECT_NEAR(outer.alphaF(), 0.75, 0.05);

    // The struck icon is the third, darkened; the first keeps its green.
    const QImage dock = stage([](QPainter& p) { paintDockStrike(p); });
    // Four icons of 42, three gaps of 10 and 20 of padding make 218, so the dock starts at (280 -
    // 218) / 2 = 31.
    const double dockLeft = (280 - (4 * 42 + 3 * 10 + 20)) / 2.0;
    const double iconTop = 196 - 12 - 62 + 10;
    const QColor first = at(dock, {dockLeft + 10 + 4, iconTop + 38});
    // One icon and its gap take 52, so the third icon is 104 further right: the probes stand at 45
    // and 149, both 4 inside their icon's left edge.
    const QColor struck = at(dock, {dockLeft + 10 + 2 * 52 + 4, iconTop + 38});
    EXPECT_GT(first.greenF(), 0.6);
    EXPECT_LT(struck.lightnessF(), 0.4);
}

TEST(NewsArtSources, TheDesktopCardFallsBackToTheForest)
{
    NewsArtSources sources = NewsArtSources::none();
    EXPECT_FALSE(sources.desktopThumbnail());
    QImage forest(4, 3, QImage::Format_RGB32);
    forest.fill(Qt::darkGreen);
    sources.forest = [forest] { return std::optional(forest); };
    // The optional must hold a picture and its pixels must equal the forest's; an empty one would
    // not compare equal.
    EXPECT_EQ(sources.desktopThumbnail(), forest);
    QImage desktop(4, 3, QImage::Format_RGB32);
    desktop.fill(Qt::blue);
    sources.desktop = [desktop] { return std::optional(desktop); };
    // The forest is still set here, so this shows that the desktop's own picture goes first when
    // there is one.
    EXPECT_EQ(sources.desktopThumbnail(), desktop);
}

} // namespace
} // namespace nivola::news
