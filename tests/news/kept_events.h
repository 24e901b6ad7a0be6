/*
 * Records usage events in memory, in the order they arrive and with repeats, so that a test can
 * compare their names or look into their properties.
 */
#pragma once

#include "core/usage_events.h"
#include "news/layer.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <utility>
#include <vector>

namespace nivola::news {

// Usage events that keep every event they are handed (GUI thread).
class KeptEvents final : public UsageEvents {
public:
    KeptEvents(Defaults& defaults, Clock& clock)
        : UsageEvents(defaults, clock)
    {
    }
    // The base class's capture is not called, so an event goes no further than this list.
    void capture(const QString& name, const QVariantMap& properties = {}) override
    {
        events.emplace_back(name, properties);
    }
    QStringList names() const
    {
        QStringList list;
        for (const auto& event : events)
            list.append(event.first);
        return list;
    }
    std::vector<std::pair<QString, QVariantMap>> events;
};

} // namespace nivola::news
