/*
 * Keeps two process-wide values in function-local statics, returned by reference so that callers
 * read and write the same object.
 */
#include "app/app_state.h"

#include "app/layer.h"

namespace nivola::app {

bool& quietStart()
{
    static bool quiet = false;
    return quiet;
}

std::optional<QDateTime>& mainWindowShownAt()
{
    static std::optional<QDateTime> shownAt;
    return shownAt;
}

bool decideQuietStart(bool onboarded, double uptime, const QStringList& arguments)
{
    // An uptime of exactly 300 no longer counts as a login start.
    return onboarded && (uptime < loginUptime || arguments.contains(QLatin1StringView(quietArgument)));
}

} // namespace nivola::app
