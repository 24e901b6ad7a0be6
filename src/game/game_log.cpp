/*
 * Defines the `lcGame` logging category under the name `nivola.game`.
 */
#include "game/game_log.h"

#include "game/layer.h"

namespace nivola::game {

Q_LOGGING_CATEGORY(lcGame, "nivola.game")

} // namespace nivola::game
