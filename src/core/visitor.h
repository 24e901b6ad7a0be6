#pragma once

#include "core/layer.h"
#include "platform/case_names.h"

namespace nivola::core {

// The kinds of visitors, stored by their names. The order is the order of their reports.
enum class Visitor { santa, snowmen, elves, yeti, plough, train };

} // namespace nivola::core

namespace nivola::platform {

template <>
struct CaseNames<core::Visitor> {
    static constexpr const char* name(core::Visitor visitor)
    {
        switch (visitor) {
        case core::Visitor::santa:
            return "santa";
        case core::Visitor::snowmen:
            return "snowmen";
        case core::Visitor::elves:
            return "elves";
        case core::Visitor::yeti:
            return "yeti";
        case core::Visitor::plough:
            return "plough";
        case core::Visitor::train:
            return "train";
        }
        return nullptr;
    }
};

} // namespace nivola::platform
