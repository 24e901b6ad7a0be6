#pragma once

#include "decorations/layer.h"

#include <QString>
#include <optional>

namespace nivola::decorations {

// One placed decoration as it is stored: its kind, where it belongs, the shape of a string of
// lights, its size factor and its angle in degrees. Values that say nothing (a rise or shift of
// 0, a size of 1, an angle of 0, no screen) are left out.
struct SavedDecoration {
    QString kind; // the kind's name, read as any text: one the program does not know is skipped
    double x = 0;
    double y = 0;
    std::optional<double> length; // without it the lights take their default shape
    std::optional<double> dip; // 18 when missing
    std::optional<double> rise;
    std::optional<double> shift;
    std::optional<double> size;
    std::optional<double> angle; // degrees
    std::optional<QString> screen;
    std::optional<double> dx;
    std::optional<double> dy;
    bool operator==(const SavedDecoration&) const = default;
};

} // namespace nivola::decorations
