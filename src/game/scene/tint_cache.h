#pragma once

#include "game/layer.h"

#include <QColor>
#include <QImage>
#include <cstdint>
#include <map>
#include <tuple>
#include <utility>

namespace nivola::game {

// Pictures blended towards a colour, made once per (picture, colour, factor in 1/64 steps) and
// kept up to a bound; the oldest half goes when it is reached. Mirrored pictures and pictures in
// a ring of clear pixels too, each kind up to a smaller bound (each may be an igloo's).
class TintCache {
public:
    static constexpr std::size_t limit = 256;
    static constexpr std::size_t mirroredLimit = 64;

    // The picture with the colour laid over its opaque parts at the factor's strength.
    QImage tinted(const QImage& picture, QColor color, double factor);
    std::size_t size() const { return m_entries.size(); }
    // The picture mirrored left to right, top to bottom or both.
    const QImage& mirrored(const QImage& picture, bool horizontally, bool vertically);
    // The picture with a ring of clear pixels, `ring` wide, all round it.
    const QImage& ringed(const QImage& picture, int ring);

private:
    using Key = std::tuple<qint64, QRgb, int>;
    struct Entry {
        QImage picture;
        std::uint64_t used;
    };
    // The picture kept under `key`, else the one `make` makes, kept up to `bound` pictures.
    template <typename K, typename Make>
    const QImage& kept(std::map<K, Entry>& entries, const K& key, std::size_t bound, Make make);

    std::map<Key, Entry> m_entries;
    std::map<std::tuple<qint64, bool, bool>, Entry> m_mirrored;
    std::map<std::pair<qint64, int>, Entry> m_ringed;
    std::uint64_t m_uses = 0;
};

} // namespace nivola::game
