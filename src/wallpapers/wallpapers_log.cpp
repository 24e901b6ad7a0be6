/*
 * Defines the logging category that messages about wallpapers go through.
 */
#include "wallpapers/wallpapers_log.h"

#include "wallpapers/layer.h"

namespace nivola::wallpapers {

Q_LOGGING_CATEGORY(lcWallpapers, "nivola.wallpapers")

} // namespace nivola::wallpapers
