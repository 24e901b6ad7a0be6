#include "onboarding/onboarding_papers.h"

#include "onboarding/layer.h"
#include "wallpapers/wallpaper_list.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace nivola::onboarding {

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 largestList = qint64(4) * 1024 * 1024;
const QString listName = u"wallpapers.json"_s;

} // namespace

std::vector<Paper> onboardingPapers(const QString& folder, const QString& shipped)
{
    std::vector<WallpaperList::Entry> shippedEntries;
    if (!shipped.isEmpty()) {
        if (auto list = WallpaperList::read(QDir(shipped).filePath(listName), largestList))
            shippedEntries = std::move(list->wallpapers);
    }
    std::optional<std::vector<WallpaperList::Entry>> cached;
    if (auto list = WallpaperList::read(QFileInfo(QDir::cleanPath(folder)).dir().filePath(listName), largestList))
        cached = std::move(list->wallpapers);
    std::vector<Paper> papers = makePapers(combine(cached, shippedEntries), folder);
    // The cards show the picture of normal proportions where there is one.
    for (Paper& paper : papers) {
        paper.picture = paper.normalPicture.value_or(paper.picture);
        const QString name = QFileInfo(paper.picture).fileName();
        if (!QFileInfo::exists(paper.picture) && !shipped.isEmpty() && QFileInfo::exists(QDir(shipped).filePath(name)))
            paper.picture = QDir(shipped).filePath(name);
    }
    return papers;
}

QString shippedWallpapers()
{
    // Beside the program first: an install in a prefix of its own, or the build folder, which
    // lays them out as an install does.
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(u"../share/nivola/wallpapers"_s);
    if (QFileInfo::exists(QDir(beside).filePath(listName)))
        return QDir::cleanPath(beside);
    return QStandardPaths::locate(
        QStandardPaths::GenericDataLocation, u"nivola/wallpapers"_s, QStandardPaths::LocateDirectory);
}

} // namespace nivola::onboarding
