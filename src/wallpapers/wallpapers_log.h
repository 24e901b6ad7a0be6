/*
 * Declares the wallpapers' logging category, so that many sources share one definition.
 */
#pragma once

#include "wallpapers/layer.h"

#include <QLoggingCategory>

namespace nivola::wallpapers {

Q_DECLARE_LOGGING_CATEGORY(lcWallpapers)

} // namespace nivola::wallpapers
