#pragma once

#include "news/layer.h"

#include <QImage>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

namespace nivola::news {

// Pictures kept once drawn, by key, for as long as this lives; on any thread. A drawing that gives
// no picture is not kept, so the next use draws again. Two threads asking at once for a picture
// not yet kept may both draw it; the first one kept stays.
template <typename Key>
class KeptPictures {
public:
    // The picture kept for `key`, else what `draw` gives; none when that is empty.
    std::optional<QImage> get(const Key& key, const std::function<QImage()>& draw)
    {
        {
            const std::lock_guard lock(m_mutex);
            if (const auto kept = m_kept.find(key); kept != m_kept.end())
                return kept->second;
        }
        QImage made = draw();
        if (made.isNull() || made.size().isEmpty())
            return std::nullopt;
        const std::lock_guard lock(m_mutex);
        return m_kept.emplace(key, std::move(made)).first->second;
    }

    bool holds(const Key& key) const
    {
        const std::lock_guard lock(m_mutex);
        return m_kept.contains(key);
    }

private:
    mutable std::mutex m_mutex;
    std::map<Key, QImage> m_kept;
};

} // namespace nivola::news
