#pragma once

#include "app/layer.h"
#include "news/news_art_sources.h"
#include "wallpapers/paper.h"

#include <QImage>
#include <QString>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace nivola::game {
class GameArt;
class GameResources;
} // namespace nivola::game

namespace nivola::app {

// Where the desktop card's picture comes from: the file the screen the user is on shows, else
// what that screen shows, read on the GUI thread.
struct NewsDesktopPicture {
    std::optional<QString> file;
    std::function<QImage()> shown;
};

// The pictures the news cards borrow, drawn by the layers they come from: each made once and
// kept while this lives, but for the wallpapers' and the desktop's, which are read each time they
// are asked for (the wallpapers' list once per picture). GUI thread.
class NewsPictures {
public:
    struct Services {
        // The wallpapers; the program's catalogue when empty.
        std::function<std::vector<Paper>()> papers;
        // Where the desktop picture of the screen the user is on is, asked as a panel opens.
        // Empty: the desktop card shows the forest.
        std::function<NewsDesktopPicture()> desktop;
    };

    explicit NewsPictures(Services services = {});
    ~NewsPictures();
    NewsPictures(const NewsPictures&) = delete;
    NewsPictures& operator=(const NewsPictures&) = delete;

    // The cards' lookups, each bound to this: they are called only while this lives.
    news::NewsArtSources sources();

private:
    // The wallpaper of id `id`, from the list of the picture being painted where one is.
    std::optional<Paper> paper(const QString& id);
    std::vector<Paper> listPapers() const;
    std::optional<QImage> sprite(const QString& name);
    // Finds the desktop picture now and decodes its file off the GUI thread, at most 480 pixels.
    void prepareDesktop();
    std::optional<QImage> desktop();

    // The desktop picture the last panel opened with: its file being decoded (or what the screen
    // shows, where it names no file), and what the screen shows for a file that cannot be read.
    struct PreparedDesktop {
        std::shared_future<std::optional<QImage>> decoded;
        std::function<QImage()> shown;
    };

    Services m_services;
    int m_painting = 0; // pictures begun and not finished, one inside another
    std::optional<std::vector<Paper>> m_paintingPapers; // listed once for them
    std::vector<std::pair<news::LightsHang, std::optional<QImage>>> m_lights;
    std::map<news::ElfPose, QImage> m_elves;
    std::optional<std::optional<QImage>> m_itemGiftBox;
    std::optional<std::optional<QImage>> m_train;
    std::optional<std::optional<QImage>> m_plainFolder;
    std::optional<std::vector<QImage>> m_christmasFolders;
    std::optional<std::optional<QImage>> m_forest;
    std::unique_ptr<game::GameResources> m_gameResources;
    std::unique_ptr<game::GameArt> m_gameArt;
    std::map<QString, std::optional<QImage>> m_sprites;
    std::map<std::pair<QString, int>, std::optional<QImage>> m_keptThumbnails;
    std::map<QString, QImage> m_paperThumbs; // only thumbnails that were made
    std::optional<PreparedDesktop> m_prepared;
};

// `picture` scaled down so its longer side is at most `side` pixels; null stays null.
QImage thumbnailOf(const QImage& picture, int side);

} // namespace nivola::app
