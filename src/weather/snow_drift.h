#pragma once

#include "platform/vec2.h"
#include "weather/bounds.h"
#include "weather/layer.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace nivola::platform {
class Random;
} // namespace nivola::platform

namespace nivola::weather {

// The snow lying on one ledge of a screen (the ground, a window's top, the Dock): a row of
// columns 2 points wide, each with a snow height above a bed that follows the ledge's
// outline (flat, dipping into rounded corners). Panel coordinates; amounts are areas in square
// points (a column of height h holds 2 h).
//
// A snow field's lying snow (LyingSnow) owns its drifts and drives the motion fields; the
// renderer reads `shape`, `top`, `bedDepth`, `occluders`, `shown` and the drawn position
// (left(), base()). Touched only under the screen's loop lock. The per-column lists always
// have columns() entries (`shape` twice that).
struct SnowDrift {
    struct Move {
        double time = 0;
        Vec2 at;
    };
    struct Ends {
        float left = 0;
        float right = 0;
    };
    struct Phases {
        float first = 0;
        float second = 0;
    };
    // What SnowDrift::shift drops off the end.
    struct Dropped {
        float area = 0;
        Vec2 point; // the column's centre x on the ledge's base line
        float surfaceY = 0;
    };

    static constexpr float columnWidth = 2;
    static constexpr float noRoom = std::numeric_limits<float>::max();
    // A spill is thrown off at a threshold drawn anew from this range each time.
    static constexpr float spillLeast = 2;
    static constexpr float spillMost = 20;
    // Only a drift shown more than this catches falling snow and grains.
    static constexpr float catchShown = 0.5F;
    // Agitation above this shakes snow off the ledge.
    static constexpr float shakingAgitation = 3;

    // The spill thresholds and capacity phases are drawn from `random`.
    SnowDrift(Random& random, bool slidesOff, float x, float y, float width, float nominalDepth, float corner);

    // How many columns a ledge `width` points wide gets: 2 at the least.
    static int columnsFor(float width);

    int columns() const { return int(heights.size()); }
    // The drawn left edge and base line: the ledge plus the snow's displacement and lead.
    float left() const { return origin.x + offset.x + lead.x; }
    float base() const { return origin.y + offset.y + lead.y; }
    float right() const { return left() + columnWidth * float(columns()); }
    // Whether the drift is shown enough to catch falling snow and grains.
    bool catches() const { return shown > catchShown; }

    // Recomputes bed, bedDepth, capacity and shape (after a change of width, depth, corner
    // radius or room).
    void reshape();
    // The column under panel x, if any.
    std::optional<int> column(float x) const
    {
        const float position = (x - left()) * (1 / columnWidth);
        if (!(position >= 0 && position < float(columns())))
            return std::nullopt;
        return int(position);
    }
    // The column under panel x, clamped into the drift.
    int nearestColumn(float x) const;
    // Column indices passed to these must lie in the drift.
    float columnX(int column) const { return left() + columnWidth * (float(column) + 0.5F); }
    float bedY(int column) const { return base() + bed[std::size_t(column)]; }
    float surfaceY(int column) const { return bedY(column) + heights[std::size_t(column)]; }
    // Adds `area` around panel x (over at least 5 columns when `wide`, else 3); returns what
    // fell past the ends.
    float deposit(bool wide, float area, float x);
    // Where snow put on `column` comes to rest after rolling downhill.
    int downhill(int column) const;
    // Which columns lie on the panel and are not covered by one of `covering`.
    void updateVisible(const std::vector<Bounds>& covering, float panelWidth);
    // Recomputes `top` and `shape` from the heights.
    void updateShape();
    // How high the snow reaches above the base line at its highest (bed included).
    float highestSurface() const;
    // Moves the snow one column left (-1) or right (+1) along the ledge.
    Dropped shift(int direction);
    // Narrows or widens the drift to `width`, keeping the left end when `anchoredLeft`;
    // returns the area cut away.
    float resize(bool anchoredLeft, float width);
    // Cuts every column to the room above the ledge; the excess waits in `spill`.
    void fitRoom();
    // Lets slopes steeper than `maxSlope` slide; returns whether snow moved or was shed.
    bool slump(float maxSlope);
    // Passes a share of every kink in the surface on to the next column.
    void smoothKinks();

    Vec2 origin; // the ledge's top-left point: the drift's left end and base line
    float shown = 1; // visibility factor 0-1 of the drawn snow
    Vec2 offset; // displacement of the snow relative to its ledge while it slides or flies
    Vec2 offsetVelocity;
    Vec2 lead; // how far a dragged ledge will have moved by the time the frame is seen
    std::vector<Move> moves; // recent positions of a dragged ledge
    Vec2 track; // a lagging copy of origin; the snow's inertia comes from it
    std::vector<float> heights; // snow height of each column
    std::vector<float> bed; // height of the ledge's outline at each column (0 or below)
    std::vector<bool> visible; // on the panel and not covered by a window in front
    std::vector<Bounds> occluders; // windows in front that cover part of the drift
    Ends spill; // snow area waiting to fall off each end
    Ends spillAt; // area at which a spill is thrown off
    Vec2 velocity; // of `track`; its changes are the accelerations the snow feels
    float agitation = 0; // how hard the ledge is being shaken
    float swingPeak = 0;
    float previousSwingPeak = 0;
    Vec2 swingDirection;
    double movedAt = -10; // field clock of the last move
    float top = 0; // the highest column height
    float cornerRadius;
    float bedDepth = 0; // how far the bed dips below the base line (0 or positive)
    float room = noRoom; // the greatest height the space above allows
    std::vector<float> capacity; // the most snow each column holds
    std::vector<float> shape; // drawn outline: smoothed surface of each column, then the bed
    float depth; // nominal depth
    const bool opensAtEnds; // snow can slide off both ends (not the ground)
    const Phases phases; // of the two waves of the capacity
    bool forwardFirst = false; // direction of the first pass of the next slump
    // Identity that loose snow uses to avoid landing back on the drift it just left (0: none).
    std::uint32_t serial = 0;
};

} // namespace nivola::weather
