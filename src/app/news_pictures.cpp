/*
 * Supplies the pictures that news cards are made with, as a set of closures over one NewsPictures
 * object. They draw, read files or look papers up, and several keep their results in the object,
 * so it must outlive the sources it hands out. A single picture that is missing comes back as an
 * empty optional. While a onePicture token is held, lookups share one list of papers. The desktop
 * picture can be prepared ahead, on a pool thread when it comes from a file, and is collected when
 * a card asks for it.
 */
#include "app/news_pictures.h"

#include "app/layer.h"
#include "decorations/decoration_icons.h"
#include "decorations/decoration_kind.h"
#include "decorations/decoration_pictures.h"
#include "game/game_art.h"
#include "game/game_resources.h"
#include "kit/figure/canvas.h"
#include "kit/figure/layer.h"
#include "kit/figure/layer_tree.h"
#include "kit/file_thumbnails.h"
#include "onboarding/onboarding_papers.h"
#include "platform/case_names.h"
#include "trees/tree_card.h"
#include "trees/tree_look.h"
#include "visitors/elves/elf_rig.h"
#include "visitors/gift/gift_figure.h"
#include "visitors/train/train_panel.h"
#include "visitors/yeti/yeti_panel.h"
#include "wallpapers/folder_icons.h"
#include "wallpapers/heif_daylong.h"
#include "weather/screen_saver.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QThreadPool>
#include <QTransform>
#include <algorithm>

namespace nivola::app {

using namespace Qt::StringLiterals;

namespace {

constexpr int daylongSide = 720;
constexpr int tileSide = 160;
constexpr int desktopSide = 480;
constexpr double elfScale = 3;
constexpr QSizeF elfSize{44, 58};
constexpr QPointF elfFeet{22, 3};
constexpr QSizeF giftBoxSize{68, 68};
constexpr double lightsScale = 2;
constexpr double folderSide = 64;
const QColor folderBlue = QColor::fromRgbF(0.36F, 0.62F, 0.92F);

// Turns a null or empty image into an empty optional, the form in which the sources report a
// missing picture.
std::optional<QImage> present(const QImage& image)
{
    if (image.isNull() || image.size().isEmpty())
        return std::nullopt;
    return image;
}

// Made on the first call and kept, a missing picture included.
template <typename Make>
std::optional<QImage> once(std::optional<std::optional<QImage>>& kept, Make make)
{
    // The outer optional tells whether `make` has run, the inner one whether it found a picture. A
    // miss sets the outer one with an empty inner one, so it is not tried again.
    if (!kept)
        kept = make();
    return *kept;
}

// The leg and arm values are angles in radians; `lift` moves the body along y.
struct Limbs {
    double leg0 = 0;
    double leg1 = 0;
    double arm0 = 0;
    double arm1 = 0;
    double lift = 0;
};

Limbs limbs(news::ElfPose pose)
{
    // Limbs of a pair swing against each other, the arms a little less than the legs: a stride of
    // 0.627 turns the legs by 0.314 and -0.314 radians, about 18 degrees, and the arms by -0.251
    // and 0.251.
    const auto walk = [](double stride) {
        return Limbs{0.5 * stride, -0.5 * stride, -0.4 * stride, 0.4 * stride, stride};
    };
    switch (pose) {
    case news::ElfPose::cheerA:
        return {0, 0, 2.80636866392286, -2.80636866392286, 0};
    case news::ElfPose::cheerB:
        return {0, 0, 0, -2.4920096955079525, 0};
    case news::ElfPose::cheerC:
        return {0, 0, 2.840285035133703, -2.840285035133703, 0};
    case news::ElfPose::walkA:
        return walk(0.627224674716791);
    case news::ElfPose::walkB:
        return walk(0.970195684583508);
    }
    return {};
}

QTransform turned(double radians)
{
    QTransform turn;
    turn.rotateRadians(radians);
    return turn;
}

QImage elfPicture(news::ElfPose pose)
{
    LayerTree tree;
    tree.root().setBounds(QRectF(QPointF(0, 0), elfSize));
    ElfRig rig(elfScale);
    // The tree takes the rig's layer, and the rig is then used to pose it, so the transforms must
    // be set before the tree makes its image.
    tree.root().addSublayer(rig.take());
    const Limbs l = limbs(pose);
    rig.legs[0]->setTransform(turned(l.leg0));
    rig.legs[1]->setTransform(turned(l.leg1));
    rig.arms[0]->setTransform(turned(l.arm0));
    rig.arms[1]->setTransform(turned(l.arm1));
    rig.body->setTransform(QTransform::fromTranslate(0, l.lift));
    rig.layer->setPosition(elfFeet);
    return tree.image(elfScale);
}

// Our own folder where the icon theme has none: a blue folder with a tab.
QImage drawnFolder()
{
    constexpr double scale = 2;
    QImage image(int(folderSide * scale), int(folderSide * scale), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath back;
    back.addRoundedRect(QRectF(4, 12, 56, 44), 5, 5);
    back.addRoundedRect(QRectF(4, 8, 24, 10), 4, 4);
    // The tab and the back overlap between y 12 and 18. The path's default odd-even filling would
    // leave a hole there, so simplified() joins the two outlines first.
    painter.fillPath(back.simplified(), folderBlue.darker(115));
    QPainterPath front;
    front.addRoundedRect(QRectF(4, 20, 56, 36), 5, 5);
    QLinearGradient shade(0, 20, 0, 56);
    shade.setColorAt(0, folderBlue.lighter(120));
    shade.setColorAt(1, folderBlue);
    painter.fillPath(front, shade);
    return image;
}

QImage themeFolder()
{
    const QIcon icon = QIcon::fromTheme(u"folder"_s);
    if (icon.isNull())
        return drawnFolder();
    QImage image = icon.pixmap(QSize(int(folderSide), int(folderSide)), 2.0).toImage();
    // A theme may have the icon and still yield no pixmap, so the drawn folder stands in here too.
    return image.isNull() ? drawnFolder() : image;
}

std::optional<QImage> readThumbnail(const QString& file, int index, int side)
{
    if (file.endsWith(u".heic"_s, Qt::CaseInsensitive))
        return present(heifThumbnail(file, index, side));
    return FileThumbnails().thumbnail(file, index, side);
}

// Returns a copy, so the result outlives a list that was made only for the call.
std::optional<Paper> paperIn(const std::vector<Paper>& papers, const QString& id)
{
    const auto found = std::find_if(papers.begin(), papers.end(), [&](const Paper& p) { return p.id == id; });
    if (found == papers.end())
        return std::nullopt;
    return *found;
}

// A name of the ages' sprites, "santa_3_melee_idle": the unit of that age, as the game shows it.
std::optional<QImage> spriteNamed(GameArt& art, const GameResources& resources, const QString& name)
{
    // A file of that name settles it, even when it cannot be read as an image; only without one is
    // the name taken apart.
    if (const auto path = resources.path(u"sprites"_s, name + u".png"_s))
        return present(QImage(*path));
    const QStringList parts = name.split(u'_');
    bool number = false;
    // `santa_3_melee_idle` has four parts and asks the art for age index 2, since the names count
    // from 1. With another number of parts toInt never runs, `number` stays false and the next
    // check returns before parts.at(3) is read.
    const int age = parts.size() == 4 ? parts.at(1).toInt(&number) : 0;
    if (!number || age < 1 || parts.at(3) != u"idle"_s)
        return std::nullopt;
    const GameSide side = parts.at(0) == u"krampus"_s ? GameSide::krampus : GameSide::santa;
    for (const UnitKind kind : {UnitKind::melee, UnitKind::ranged, UnitKind::heavy}) {
        if (unitWord(kind) == parts.at(2))
            return present(art.unit(side, age - 1, kind, false));
    }
    return std::nullopt;
}

// Follows the order of the names below and leaves out icons that are absent or unreadable, so the
// list may be shorter than three or empty.
std::vector<QImage> christmasFolderPictures()
{
    std::vector<QImage> found;
    const std::vector<FolderIcons::Icon>& icons = FolderIcons::icons();
    for (const char* name : {"pb_scarf", "santa", "bunny_ski"}) {
        const auto icon = std::find_if(
            icons.begin(), icons.end(), [&](const FolderIcons::Icon& i) { return i.name == QLatin1StringView(name); });
        if (icon == icons.end())
            continue;
        if (auto image = present(QImage(icon->preview)))
            found.push_back(*image);
    }
    return found;
}

std::optional<QImage> forestPicture()
{
    const auto& pictures = ScreenSaver::pictures();
    const auto forest = std::find_if(
        pictures.begin(), pictures.end(), [](const ScreenSaver::Picture& p) { return p.id == u"forest"_s; });
    if (forest == pictures.end())
        return std::nullopt;
    return readThumbnail(forest->file, 0, desktopSide);
}

} // namespace

NewsPictures::NewsPictures(Services services)
    : m_services(std::move(services))
{
}

NewsPictures::~NewsPictures() = default;

news::NewsArtSources NewsPictures::sources()
{
    news::NewsArtSources s;
    s.decoration = [](const QString& name) -> std::optional<QImage> {
        const auto kind = caseNamed<Decoration>(name);
        return kind ? present(DecorationIcons::icon(*kind)) : std::nullopt;
    };
    s.lights = [this](const news::LightsHang& hang) {
        // A search by equality; a hang that yielded no picture is found here too and not drawn
        // again.
        for (const auto& [hung, picture] : m_lights) {
            if (hung == hang)
                return picture;
        }
        const Stretch stretch{.length = hang.length, .dip = hang.dip, .rise = hang.rise, .shift = hang.shift};
        m_lights.emplace_back(hang, present(decorationImage(Decoration::lights, stretch, lightsScale)));
        return m_lights.back().second;
    };
    s.elf = [this](news::ElfPose pose) {
        if (!m_elves.contains(pose))
            m_elves.emplace(pose, elfPicture(pose));
        return present(m_elves.at(pose));
    };
    s.yeti = [] { return present(YetiPanel::picture()); };
    s.itemGiftBox = [this] {
        return once(m_itemGiftBox, [] {
            Canvas canvas(giftBoxSize, gift_figure::pictureScale);
            gift_figure::drawItemGiftBox(canvas);
            return present(canvas.takeImage());
        });
    };
    s.trimIcon = [](const QString& name) -> std::optional<QImage> {
        const auto trim = caseNamed<TreeTrim>(name);
        return trim ? present(trees::trimIcon(*trim)) : std::nullopt;
    };
    s.train = [this] { return once(m_train, [] { return present(TrainPanel::picture(TrainLook::lumo)); }); };
    s.plainFolder = [this] { return once(m_plainFolder, [] { return present(themeFolder()); }); };
    s.christmasFolders = [this] {
        if (!m_christmasFolders)
            m_christmasFolders = christmasFolderPictures();
        return *m_christmasFolders;
    };
    s.sprite = [this](const QString& name) { return sprite(name); };
    s.paperPicture = [this](const QString& id) -> std::optional<QString> {
        if (auto found = paper(id))
            return found->picture;
        return std::nullopt;
    };
    s.wallpaperThumbnail = [this](const QString& id, int index) -> std::optional<QImage> {
        const auto found = paper(id);
        if (!found || !found->daylong)
            return std::nullopt;
        return readThumbnail(*found->daylong, index, daylongSide);
    };
    // Copies the closure set just above, which must therefore come first. Misses are kept too: a
    // paper absent at the first call stays without a picture for that index.
    s.keptWallpaperThumbnail = [this, wallpaper = s.wallpaperThumbnail](const QString& id, int index) {
        const auto key = std::pair{id, index};
        if (!m_keptThumbnails.contains(key))
            m_keptThumbnails.emplace(key, wallpaper(id, index));
        return m_keptThumbnails.at(key);
    };
    s.paperThumb = [this](const QString& file) -> std::optional<QImage> {
        if (const auto found = m_paperThumbs.find(file); found != m_paperThumbs.end())
            return found->second;
        auto made = readThumbnail(file, 0, tileSide);
        // Only pictures that could be read are kept, so a file that failed is tried again at the
        // next call.
        if (made)
            m_paperThumbs.emplace(file, *made);
        return made;
    };
    s.desktop = [this] { return desktop(); };
    s.forest = [this] { return once(m_forest, forestPicture); };
    s.prepareDesktop = [this] { prepareDesktop(); };
    s.onePicture = [this] {
        // Counts the tokens in use. A shared_ptr runs its deleter for a null pointer too, so each
        // token counts down once, when its last copy goes. Of two tokens, the first to end leaves
        // 1 and the list stays; the second reaches 0 and drops it, so the next picture reads the
        // papers anew.
        ++m_painting;
        // Nothing is held: the deleter only ends the picture.
        return std::shared_ptr<void>(nullptr, [this](void*) {
            if (--m_painting == 0)
                m_paintingPapers.reset();
        });
    };
    return s;
}

std::optional<Paper> NewsPictures::paper(const QString& id)
{
    // Outside a picture the list is read on each call; within one it is read once, at the first
    // lookup, so that its lookups agree with each other.
    if (m_painting == 0)
        return paperIn(listPapers(), id);
    if (!m_paintingPapers)
        m_paintingPapers = listPapers();
    return paperIn(*m_paintingPapers, id);
}

std::vector<Paper> NewsPictures::listPapers() const
{
    // A list from the service is taken as it is, even an empty one.
    if (m_services.papers)
        return m_services.papers();
    return onboardingPapers(wallpapers::folder(), shippedWallpapers());
}

// Misses are kept as well. The game's resources and art are made at the first sprite asked for,
// the resources first because the art is built from them.
std::optional<QImage> NewsPictures::sprite(const QString& name)
{
    if (const auto kept = m_sprites.find(name); kept != m_sprites.end())
        return kept->second;
    if (!m_gameArt) {
        m_gameResources = std::make_unique<GameResources>();
        m_gameArt = std::make_unique<GameArt>(*m_gameResources);
    }
    return m_sprites.emplace(name, spriteNamed(*m_gameArt, *m_gameResources, name)).first->second;
}

void NewsPictures::prepareDesktop()
{
    // Drops an earlier preparation first, so without a desktop service nothing stale is left.
    m_prepared.reset();
    if (!m_services.desktop)
        return;
    NewsDesktopPicture where = m_services.desktop();
    PreparedDesktop prepared{.decoded = {}, .shown = std::move(where.shown)};
    if (where.file) {
        // The promise is shared because the pool takes a copyable function and a promise can only
        // be moved. The task holds the promise and a copy of the file name but not `this`, so it
        // may finish after this object is gone.
        auto promise = std::make_shared<std::promise<std::optional<QImage>>>();
        prepared.decoded = promise->get_future().share();
        QThreadPool::globalInstance()->start(
            [promise, file = *where.file] { promise->set_value(readThumbnail(file, 0, desktopSide)); });
    } else if (prepared.shown) {
        // Without a file what the screen shows is read now, before any card shows it.
        std::promise<std::optional<QImage>> read;
        read.set_value(present(thumbnailOf(prepared.shown(), desktopSide)));
        prepared.decoded = read.get_future().share();
        // Cleared so that `desktop` does not ask for the shown picture again when this reading
        // found none.
        prepared.shown = {};
    }
    m_prepared = std::move(prepared);
}

std::optional<QImage> NewsPictures::desktop()
{
    if (!m_prepared)
        prepareDesktop();
    if (!m_prepared)
        return std::nullopt;
    // Long decoded by the time a card asks; waits for the rest otherwise.
    if (m_prepared->decoded.valid()) {
        // A shared future can be read repeatedly, so several cards may ask. An empty result, as
        // from an unreadable file, falls through to what the screen shows.
        if (const std::optional<QImage>& picture = m_prepared->decoded.get())
            return picture;
    }
    return m_prepared->shown ? present(thumbnailOf(m_prepared->shown(), desktopSide)) : std::nullopt;
}

QImage thumbnailOf(const QImage& picture, int side)
{
    // Only shrinks: with a side of 480, 2880 by 1800 becomes 480 by 300, while 300 by 200 comes
    // back unchanged, as does a null picture.
    if (picture.isNull() || std::max(picture.width(), picture.height()) <= side)
        return picture;
    return picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace nivola::app
