/*
 * Declares the logging category `lcGame` for sources that log to it.
 */
#pragma once

#include "game/layer.h"

#include <QLoggingCategory>

namespace nivola::game {

Q_DECLARE_LOGGING_CATEGORY(lcGame)

} // namespace nivola::game
