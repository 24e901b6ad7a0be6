#pragma once

#include "platform/case_names.h"

namespace nivola {

// The kinds of visitors, stored by their names. The order is the order of their reports.
enum class Visitor { santa, snowmen, elves, yeti, plough, train };

template <>
struct CaseNames<Visitor> {
    static constexpr const char* name(Visitor visitor)
    {
        switch (visitor) {
        case Visitor::santa:
            return "santa";
        case Visitor::snowmen:
            return "snowmen";
        case Visitor::elves:
            return "elves";
        case Visitor::yeti:
            return "yeti";
        case Visitor::plough:
            return "plough";
        case Visitor::train:
            return "train";
        }
        return nullptr;
    }
};

} // namespace nivola
