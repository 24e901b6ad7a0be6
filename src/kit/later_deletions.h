#pragma once

#include "kit/layer.h"

#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

namespace nivola::kit {

// Objects that close from inside their own signals or events, deleted on a later turn of the
// event loop (`deleteLater`) or with their holder, whichever comes first: a figure window its
// owner lets go keeps the services the owner lent it (levels, compositor, clock), and must not
// outlive them. GUI thread.
class LaterDeletions final {
public:
    LaterDeletions() = default;
    LaterDeletions(const LaterDeletions&) = delete;
    LaterDeletions& operator=(const LaterDeletions&) = delete;
    // Deletes those still waiting.
    ~LaterDeletions();

    // Deletes `object` on a later turn of the event loop, or with this holder.
    void add(std::unique_ptr<QObject> object);

    template <typename Object>
    void add(std::unique_ptr<Object> object)
    {
        add(std::unique_ptr<QObject>(object.release()));
    }

private:
    std::vector<QPointer<QObject>> m_waiting;
};

} // namespace nivola::kit
