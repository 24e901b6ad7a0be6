#include "app/app_resources.h"

#include "app/layer.h"

#include <QDir>
#include <mutex>

// Resources of a static library are registered by hand, from the global namespace.
static void initResources()
{
    Q_INIT_RESOURCE(nivola);
}

namespace nivola::app {

void loadAppResources()
{
    static std::once_flag once;
    std::call_once(once, initResources);
}

} // namespace nivola::app
