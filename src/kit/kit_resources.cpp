#include "kit/kit_resources.h"

#include "kit/layer.h"

#include <QDir>
#include <QtCore/qglobal.h>
#include <mutex>

// Resources of a static library are registered by hand, from the global namespace.
static void initResources()
{
    Q_INIT_RESOURCE(icons);
}

namespace nivola::kit {

void loadKitResources()
{
    static std::once_flag once;
    std::call_once(once, initResources);
}

} // namespace nivola::kit
