#pragma once

#include "weather/layer.h"
#include "weather/listed.h"

#include <cstdint>
#include <map>
#include <vector>

namespace nivola::weather {

// The windows that are going away (fading out as they close or minimise): their snow is taken
// off at once rather than when they are gone. A window stays leaving for a second.
class LeavingWindows {
public:
    // Forgets the windows whose second has passed, then marks every ordinary window of `listed`
    // whose opacity falls below 0.98 and is new or lower than at the last reading.
    void update(const std::vector<Listed>& listed, double now);

    bool contains(std::uint32_t id) const { return m_until.contains(id); }
    bool empty() const { return m_until.empty(); }

private:
    std::map<std::uint32_t, double> m_until; // window -> media time it stops leaving
    std::map<std::uint32_t, double> m_alphas; // opacity of each ordinary window at the last reading
};

} // namespace nivola::weather
