#pragma once

#include "wallpapers/layer.h"
#include "wallpapers/paper.h"

#include <QByteArrayView>
#include <QString>
#include <QUrl>
#include <array>
#include <map>
#include <optional>
#include <vector>

namespace nivola::wallpapers {

// The wallpaper catalogue, as the server sends it and the program ships it: {"wallpapers": [...]}.
// Decoding is strict: one entry, file or preview with a field missing, of the wrong type, past
// its bounds or unsafe fails the whole list, so a partial list is never used.
struct WallpaperList {
    // A preview file.
    struct Download {
        QUrl url;
        qint64 size = 0; // bytes
        QString sha256; // 64 lower-case hexadecimal digits; any other text never matches

        bool operator==(const Download&) const = default;
    };

    // One file of a wallpaper.
    struct File {
        QString name; // its name in the Wallpapers folder
        QUrl url;
        qint64 size = 0;
        QString sha256;
        std::optional<Download> preview;

        bool operator==(const File&) const = default;
    };

    // One wallpaper.
    struct Entry {
        QString id;
        QString weather; // a weather effect's name; any other gives no wallpaper
        std::optional<std::map<QString, QString>> names; // titles by language code
        std::map<QString, File> files; // by key: "picture", "normalPicture", "daylong", "normalDaylong"

        bool operator==(const Entry&) const = default;
    };

    // Bounds of what is read from outside.
    static constexpr qsizetype mostWallpapers = 500;
    static constexpr qsizetype mostFiles = 16; // of one entry
    static constexpr qsizetype mostNames = 64; // titles of one entry
    static constexpr qsizetype mostMembers = 64; // of one record, the keys it ignores included
    static constexpr qsizetype longestId = 64;
    static constexpr qsizetype longestName = 200; // UTF-8 bytes of a file name, "preview-" not counted
    static constexpr qsizetype longestTitle = 200;
    static constexpr qsizetype longestText = 2048; // of any other text: a URL, a sum, a key

    // The file keys the program uses, in the order it walks an entry's files.
    static constexpr std::array<const char*, 4> fileKeys{"picture", "normalPicture", "daylong", "normalDaylong"};

    std::vector<Entry> wallpapers;

    // `json` as a catalogue; nothing when it is not one.
    static std::optional<WallpaperList> decode(QByteArrayView json);
    // The file at `path` as a catalogue; nothing when it is missing, larger than `mostBytes`
    // or not a catalogue.
    static std::optional<WallpaperList> read(const QString& path, qint64 mostBytes);
};

// The entries to use: the newer list's, after those entries of `shipped` whose id the newer
// list lacks. Nothing newer gives the shipped entries alone.
std::vector<WallpaperList::Entry> combine(
    const std::optional<std::vector<WallpaperList::Entry>>& newer, const std::vector<WallpaperList::Entry>& shipped);

// The wallpapers of `entries`, in their order, with their files in `folder`; an entry of an
// unknown weather or without a "picture" file gives none.
std::vector<Paper> makePapers(const std::vector<WallpaperList::Entry>& entries, const QString& folder);

// Whether files may come from `url`: HTTPS, or plain HTTP from this computer.
bool isSafeFileAddress(const QUrl& url);

// `id` with the first letter of each word in upper case and the others in lower case.
QString capitalisedWords(const QString& id);

} // namespace nivola::wallpapers
