#pragma once

#include "platform/case_names.h"

namespace nivola {

// The kinds of visitors, stored by their names. The order is the order of their reports.
enum class Visitor { santa, snowmen, elves, yeti, plough, train };

template <>
struct CaseNames<Visitor> {
    static constexpr std::array names{"santa", "snowmen", "elves", "yeti", "plough", "train"};
};

} // namespace nivola
