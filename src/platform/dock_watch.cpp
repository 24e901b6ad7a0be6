/*
 * Brings file URLs to one spelling for use as keys, and picks from a list of readings the dock at
 * the bottom edge.
 */
#include "platform/dock_watch.h"

#include "platform/layer.h"

#include <QDir>

namespace nivola::platform {

QUrl standardizedFileUrl(const QUrl& url)
{
    if (!url.isLocalFile())
        return url.adjusted(QUrl::NormalizePathSegments);
    return QUrl::fromLocalFile(QDir::cleanPath(url.toLocalFile()));
}

// The result points into `docks`, so it holds only while that vector lives unchanged.
const DockReading* ledgeDock(const std::vector<DockReading>& docks)
{
    const DockReading* first = nullptr;
    for (const DockReading& dock : docks) {
        if (dock.edge != DockEdge::bottom)
            continue;
        if (!dock.icons.empty())
            return &dock;
        if (!first)
            first = &dock;
    }
    return first;
}

} // namespace nivola::platform
