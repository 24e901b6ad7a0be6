#pragma once

#include "core/layer.h"
#include "core/visitor.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace nivola::core {

// A set of visitor kinds. Small and trivially copyable, so it can be mirrored in an atomic.
class VisitorSet {
public:
    constexpr VisitorSet() = default;
    constexpr VisitorSet(std::initializer_list<Visitor> visitors)
    {
        for (Visitor visitor : visitors)
            insert(visitor);
    }

    constexpr bool contains(Visitor visitor) const { return m_bits & bit(visitor); }
    constexpr bool empty() const { return m_bits == 0; }
    constexpr void insert(Visitor visitor) { m_bits |= bit(visitor); }
    constexpr void erase(Visitor visitor) { m_bits &= std::uint8_t(~bit(visitor)); }

    // The members in case order.
    std::vector<Visitor> members() const
    {
        std::vector<Visitor> result;
        for (Visitor visitor : allCases<Visitor>()) {
            if (contains(visitor))
                result.push_back(visitor);
        }
        return result;
    }

    friend constexpr bool operator==(VisitorSet, VisitorSet) = default;

private:
    static constexpr std::uint8_t bit(Visitor visitor) { return std::uint8_t(1u << unsigned(visitor)); }

    std::uint8_t m_bits = 0;
};

} // namespace nivola::core
