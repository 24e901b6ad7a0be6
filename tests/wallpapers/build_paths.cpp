/*
 * Hands tests the wallpapers folder fixed when this was compiled.
 */
#include "build_paths.h"

namespace nivola::wallpapers {

QString shippedWallpapersFolder()
{
    return QStringLiteral(NIVOLA_SHIPPED_WALLPAPERS);
}

} // namespace nivola::wallpapers
