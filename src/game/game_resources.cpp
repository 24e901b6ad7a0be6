/*
 * Answers path queries from a cached set of file names per folder, so asking for a file that isn't
 * there touches the disk at most once.
 */
#include "game/game_resources.h"

#include "game/layer.h"

#include <QDirIterator>

namespace nivola::game {

GameResources::GameResources(QString root)
    : m_root(std::move(root))
{
}

const QSet<QString>& GameResources::listing(const QString& folder) const
{
    if (const auto found = m_listings.constFind(folder); found != m_listings.cend())
        return *found;
    QSet<QString> names;
    QDirIterator files(m_root + u'/' + folder, QDir::Files | QDir::Readable);
    while (files.hasNext() && names.size() < listingLimit)
        names.insert(files.nextFileInfo().fileName());
    // A missing folder is remembered as an empty set. The reference returned points into the hash,
    // so use it before another folder is listed.
    return *m_listings.insert(folder, names);
}

std::optional<QString> GameResources::path(const QString& folder, const QString& file) const
{
    if (!listing(folder).contains(file))
        return std::nullopt;
    return m_root + u'/' + folder + u'/' + file;
}

} // namespace nivola::game
