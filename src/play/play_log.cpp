/*
 * Defines the logging category the play code writes its warnings to.
 */
#include "play/play_log.h"

#include "play/layer.h"

namespace nivola::play {

Q_LOGGING_CATEGORY(lcPlay, "nivola.play")

} // namespace nivola::play
