#include "news/news_art_sources.h"

#include "decorations/decoration_icons.h"
#include "decorations/decoration_pictures.h"
#include "game/game_art.h"
#include "game/game_resources.h"
#include "kit/figure/canvas.h"
#include "kit/figure/layer.h"
#include "kit/figure/layer_tree.h"
#include "kit/file_thumbnails.h"
#include "news/layer.h"
#include "news/onboarding_papers.h"
#include "trees/tree_card.h"
#include "visitors/elf_rig.h"
#include "visitors/gift_figure.h"
#include "visitors/train_panel.h"
#include "visitors/yeti_panel.h"
#include "wallpapers/folder_icons.h"
#include "wallpapers/heif_daylong.h"
#include "wallpapers/paper.h"
#include "weather/screen_saver.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QThreadPool>
#include <QTransform>
#include <algorithm>
#include <future>
#include <map>
#include <memory>

namespace nivola::news {

using namespace Qt::StringLiterals;

namespace {

constexpr int daylongSide = 720;
constexpr int tileSide = 160;
constexpr int desktopSide = 480;
constexpr double elfScale = 3;
constexpr QSizeF elfSize{44, 58};
constexpr QPointF elfFeet{22, 3};
constexpr double folderSide = 64;
const QColor folderBlue = QColor::fromRgbF(0.36F, 0.62F, 0.92F);

std::optional<QImage> present(const QImage& image)
{
    if (image.isNull() || image.size().isEmpty())
        return std::nullopt;
    return image;
}

// Made on the first call and kept for the process, a missing picture included.
template <typename Make>
std::optional<QImage> once(std::optional<std::optional<QImage>>& kept, Make make)
{
    if (!kept)
        kept = make();
    return *kept;
}

struct Limbs {
    double leg0 = 0;
    double leg1 = 0;
    double arm0 = 0;
    double arm1 = 0;
    double lift = 0;
};

Limbs limbs(ElfPose pose)
{
    const auto walk = [](double stride) {
        return Limbs{0.5 * stride, -0.5 * stride, -0.4 * stride, 0.4 * stride, stride};
    };
    switch (pose) {
    case ElfPose::cheerA:
        return {0, 0, 2.80636866392286, -2.80636866392286, 0};
    case ElfPose::cheerB:
        return {0, 0, 0, -2.4920096955079525, 0};
    case ElfPose::cheerC:
        return {0, 0, 2.840285035133703, -2.840285035133703, 0};
    case ElfPose::walkA:
        return walk(0.627224674716791);
    case ElfPose::walkB:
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

QImage elfPicture(ElfPose pose)
{
    LayerTree tree;
    tree.root().setBounds(QRectF(QPointF(0, 0), elfSize));
    ElfRig rig(elfScale);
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
    return image.isNull() ? drawnFolder() : image;
}

std::optional<QImage> readThumbnail(const QString& file, int index, int side)
{
    if (file.endsWith(u".heic"_s, Qt::CaseInsensitive))
        return present(heifThumbnail(file, index, side));
    return FileThumbnails().thumbnail(file, index, side);
}

std::function<std::vector<Paper>()>& paperList()
{
    static std::function<std::vector<Paper>()> list;
    return list;
}

std::vector<Paper> listPapers()
{
    if (paperList())
        return paperList()();
    return onboardingPapers(wallpapers::folder(), shippedWallpapers());
}

NewsArtBuild*& currentBuild()
{
    static NewsArtBuild* build = nullptr;
    return build;
}

std::optional<Paper> paperNamed(const QString& id)
{
    std::vector<Paper> listed;
    NewsArtBuild* build = NewsArtBuild::current();
    if (!build)
        listed = listPapers();
    const std::vector<Paper>& papers = build ? build->papers() : listed;
    const auto found = std::find_if(papers.begin(), papers.end(), [&](const Paper& p) { return p.id == id; });
    if (found == papers.end())
        return std::nullopt;
    return *found;
}

// A name of the ages' sprites, "santa_3_melee_idle": the unit of that age, as the game shows it.
std::optional<QImage> spriteNamed(GameArt& art, const GameResources& resources, const QString& name)
{
    if (const auto path = resources.path(u"sprites"_s, name + u".png"_s))
        return present(QImage(*path));
    const QStringList parts = name.split(u'_');
    bool number = false;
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

std::function<NewsDesktopPicture()>& desktopWhere()
{
    static std::function<NewsDesktopPicture()> where;
    return where;
}

// The desktop picture the last panel opened with: its file being decoded (or what the screen
// shows, where it names no file), and what the screen shows for a file that cannot be read.
struct PreparedDesktop {
    std::shared_future<std::optional<QImage>> decoded;
    std::function<QImage()> shown;
};

std::optional<PreparedDesktop>& preparedDesktop()
{
    static std::optional<PreparedDesktop> prepared;
    return prepared;
}

} // namespace

NewsArtBuild::NewsArtBuild()
    : m_outermost(currentBuild() == nullptr)
{
    if (m_outermost)
        currentBuild() = this;
}

NewsArtBuild::~NewsArtBuild()
{
    if (m_outermost)
        currentBuild() = nullptr;
}

NewsArtBuild* NewsArtBuild::current()
{
    return currentBuild();
}

const std::vector<Paper>& NewsArtBuild::papers()
{
    if (!m_papers)
        m_papers = listPapers();
    return *m_papers;
}

void setNewsPapers(std::function<std::vector<Paper>()> papers)
{
    paperList() = std::move(papers);
}

QImage thumbnailOf(const QImage& picture, int side)
{
    if (picture.isNull() || std::max(picture.width(), picture.height()) <= side)
        return picture;
    return picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void setNewsDesktopPicture(std::function<NewsDesktopPicture()> where)
{
    desktopWhere() = std::move(where);
    preparedDesktop().reset();
}

void prepareNewsDesktopPicture()
{
    preparedDesktop().reset();
    if (!desktopWhere())
        return;
    NewsDesktopPicture where = desktopWhere()();
    PreparedDesktop prepared{.decoded = {}, .shown = std::move(where.shown)};
    if (where.file) {
        auto promise = std::make_shared<std::promise<std::optional<QImage>>>();
        prepared.decoded = promise->get_future().share();
        QThreadPool::globalInstance()->start(
            [promise, file = *where.file] { promise->set_value(readThumbnail(file, 0, desktopSide)); });
    } else if (prepared.shown) {
        // Without a file what the screen shows is read now, before any card shows it.
        std::promise<std::optional<QImage>> read;
        read.set_value(present(thumbnailOf(prepared.shown(), desktopSide)));
        prepared.decoded = read.get_future().share();
        prepared.shown = {};
    }
    preparedDesktop() = std::move(prepared);
}

NewsArtSources& NewsArtSources::shared()
{
    static NewsArtSources sources = [] {
        NewsArtSources s;
        s.decoration = [](Decoration kind) { return present(DecorationIcons::icon(kind)); };
        s.lights = [](const Stretch& stretch) {
            static std::vector<std::pair<Stretch, std::optional<QImage>>> kept;
            for (const auto& [hung, picture] : kept) {
                if (hung == stretch)
                    return picture;
            }
            kept.emplace_back(stretch, present(decorationImage(Decoration::lights, stretch, 2)));
            return kept.back().second;
        };
        s.elf = [](ElfPose pose) {
            static std::map<ElfPose, QImage> kept;
            if (!kept.contains(pose))
                kept.emplace(pose, elfPicture(pose));
            return present(kept.at(pose));
        };
        s.yeti = [] { return present(YetiPanel::picture()); };
        s.itemGiftBox = [] {
            static std::optional<std::optional<QImage>> kept;
            return once(kept, [] {
                Canvas canvas(QSizeF(68, 68), gift_figure::pictureScale);
                gift_figure::drawItemGiftBox(canvas);
                return present(canvas.takeImage());
            });
        };
        s.trimIcon = [](TreeTrim trim) { return present(trees::trimIcon(trim)); };
        s.train = [] {
            static std::optional<std::optional<QImage>> kept;
            return once(kept, [] { return present(TrainPanel::picture(TrainLook::lumo)); });
        };
        s.plainFolder = [] {
            static std::optional<std::optional<QImage>> kept;
            return once(kept, [] { return present(themeFolder()); });
        };
        s.christmasFolders = [] {
            static const std::vector<QImage> folders = [] {
                std::vector<QImage> found;
                const std::vector<FolderIcons::Icon>& icons = FolderIcons::icons();
                for (const char* name : {"pb_scarf", "santa", "bunny_ski"}) {
                    const auto icon = std::find_if(icons.begin(), icons.end(),
                        [&](const FolderIcons::Icon& i) { return i.name == QLatin1StringView(name); });
                    if (icon == icons.end())
                        continue;
                    if (auto image = present(QImage(icon->preview)))
                        found.push_back(*image);
                }
                return found;
            }();
            return folders;
        };
        s.sprite = [](const QString& name) {
            static const GameResources resources;
            static GameArt art(resources);
            static std::map<QString, std::optional<QImage>> kept;
            if (!kept.contains(name))
                kept.emplace(name, spriteNamed(art, resources, name));
            return kept.at(name);
        };
        s.paperPicture = [](const QString& id) -> std::optional<QString> {
            if (auto paper = paperNamed(id))
                return paper->picture;
            return std::nullopt;
        };
        s.wallpaperThumbnail = [](const QString& id, int index) -> std::optional<QImage> {
            const auto paper = paperNamed(id);
            if (!paper || !paper->daylong)
                return std::nullopt;
            return readThumbnail(*paper->daylong, index, daylongSide);
        };
        s.keptWallpaperThumbnail = [wallpaper = s.wallpaperThumbnail](const QString& id, int index) {
            static std::map<std::pair<QString, int>, std::optional<QImage>> kept;
            const auto key = std::pair{id, index};
            if (!kept.contains(key))
                kept.emplace(key, wallpaper(id, index));
            return kept.at(key);
        };
        s.paperThumb = [](const QString& file) -> std::optional<QImage> {
            static std::map<QString, QImage> kept; // only thumbnails that were made
            if (const auto found = kept.find(file); found != kept.end())
                return found->second;
            auto made = readThumbnail(file, 0, tileSide);
            if (made)
                kept.emplace(file, *made);
            return made;
        };
        s.desktop = []() -> std::optional<QImage> {
            if (!preparedDesktop())
                prepareNewsDesktopPicture();
            if (!preparedDesktop())
                return std::nullopt;
            const PreparedDesktop& prepared = *preparedDesktop();
            // Long decoded by the time a card asks; waits for the rest otherwise.
            if (prepared.decoded.valid()) {
                if (const std::optional<QImage>& picture = prepared.decoded.get())
                    return picture;
            }
            return prepared.shown ? present(thumbnailOf(prepared.shown(), desktopSide)) : std::nullopt;
        };
        s.forest = [] {
            static std::optional<std::optional<QImage>> kept;
            return once(kept, []() -> std::optional<QImage> {
                const auto& pictures = ScreenSaver::pictures();
                const auto forest = std::find_if(pictures.begin(), pictures.end(),
                    [](const ScreenSaver::Picture& p) { return p.id == u"forest"_s; });
                if (forest == pictures.end())
                    return std::nullopt;
                return readThumbnail(forest->file, 0, desktopSide);
            });
        };
        return s;
    }();
    return sources;
}

NewsArtSources NewsArtSources::none()
{
    NewsArtSources s;
    s.decoration = [](Decoration) { return std::optional<QImage>(); };
    s.lights = [](const Stretch&) { return std::optional<QImage>(); };
    s.elf = [](ElfPose) { return std::optional<QImage>(); };
    s.yeti = [] { return std::optional<QImage>(); };
    s.itemGiftBox = [] { return std::optional<QImage>(); };
    s.trimIcon = [](TreeTrim) { return std::optional<QImage>(); };
    s.train = [] { return std::optional<QImage>(); };
    s.plainFolder = [] { return std::optional<QImage>(); };
    s.christmasFolders = [] { return std::vector<QImage>(); };
    s.sprite = [](const QString&) { return std::optional<QImage>(); };
    s.paperPicture = [](const QString&) { return std::optional<QString>(); };
    s.wallpaperThumbnail = [](const QString&, int) { return std::optional<QImage>(); };
    s.keptWallpaperThumbnail = [](const QString&, int) { return std::optional<QImage>(); };
    s.paperThumb = [](const QString&) { return std::optional<QImage>(); };
    s.desktop = [] { return std::optional<QImage>(); };
    s.forest = [] { return std::optional<QImage>(); };
    return s;
}

std::optional<QImage> NewsArtSources::forestThumbnail() const
{
    return forest ? forest() : std::nullopt;
}

std::optional<QImage> NewsArtSources::desktopThumbnail() const
{
    if (desktop) {
        if (auto picture = desktop())
            return picture;
    }
    return forestThumbnail();
}

} // namespace nivola::news
