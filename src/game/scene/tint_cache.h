#pragma once

#include "game/layer.h"

#include <QColor>
#include <QImage>
#include <cstdint>
#include <map>
#include <tuple>

namespace nivola::game {

// Pictures blended towards a colour, made once per (picture, colour, factor in 1/64 steps) and
// kept up to a bound; the oldest half goes when it is reached.
class TintCache {
public:
    static constexpr std::size_t limit = 256;

    // The picture with the colour laid over its opaque parts at the factor's strength.
    QImage tinted(const QImage& picture, QColor color, double factor);
    std::size_t size() const { return m_entries.size(); }

private:
    using Key = std::tuple<qint64, QRgb, int>;
    struct Entry {
        QImage picture;
        std::uint64_t used;
    };
    std::map<Key, Entry> m_entries;
    std::uint64_t m_uses = 0;
};

} // namespace nivola::game
