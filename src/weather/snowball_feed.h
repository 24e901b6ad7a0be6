#pragma once

#include "weather/layer.h"
#include "weather/snow_watcher.h"

#include <QPointF>
#include <QRectF>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace nivola::weather {

// The one place where the weather engine and the objects on the desktop (snowballs, snowmen,
// trees, the snowplough, the elves, the Yeti, the snowman fight) exchange what each needs of
// the other. Neither side calls into the other: each leaves values here and takes what was
// left for it. Everything is read and written under the feed's own lock, which is never held
// across a call into other code. A thread may take it while holding a screen's loop lock; no
// one takes a loop lock while holding it.
//
// Made and owned by the desk snow world. Screens are named by their DisplayOrigin; points
// handed over by the desk side are global (y up), those of the snow fields are panel
// coordinates of their screen.
class SnowballFeed final : public SnowWatcher {
public:
    // Snow a desk object caught, or snow that piled onto a ledge (ball: none).
    struct Gathered {
        std::optional<int> ball;
        float area = 0;
        QPointF point; // global
    };
    // A snowball that can catch falling snow.
    struct Target {
        int id = 0;
        QPointF center; // global
        double reach = 0;
    };
    // A flat top of a desk object that collects snow while `open`.
    struct FeedLedge {
        double minX = 0;
        double maxX = 0;
        double top = 0;
        std::vector<QRectF> blockers; // global, y up
    };
    // What the desk world takes each tick.
    struct Updates {
        std::optional<std::vector<Screen>> screens; // none when nothing was published since
        std::vector<Gathered> gathered;
    };
    // Where the snowplough's blade works.
    struct Blade {
        DisplayOrigin screen;
        SnowBlade blade;
    };

    // Beyond this many waiting records, snow is no longer caught.
    static constexpr std::size_t mostGathered = 1000;
    // At most this many bursts wait for one screen.
    static constexpr std::size_t mostBursts = 40;

    // SnowWatcher.
    void publishScreens(std::vector<Screen> screens) override;
    float gather(float area, Vec2 point, Vec2 velocity, const QRectF& frame) override;
    std::optional<SnowBlade> plough(float groundDepth, const QRectF& frame) override;
    std::vector<SnowBurst> takeBursts(const QRectF& frame) override;
    std::optional<double> bladeSeen(DisplayOrigin screen) const override;

    // The desk world's side, main thread.

    // The screen summaries published since the last take, and the snow gathered meanwhile.
    Updates takeUpdates();
    // Queues a burst for the screen whose global frame is `screen`; dropped when that screen
    // already has mostBursts waiting.
    void addBurst(const SnowBurst& burst, const QRectF& screen);
    // Replaces what catches snow, in one step so the weather never sees half of it: the
    // snowballs, whether snow may gather into new snowballs, and the ledges.
    void setCatchers(const std::vector<Target>& targets, bool open, const std::vector<FeedLedge>& ledges);
    // The snowplough's blade at work, seen there at media time `seenAt`; every frame it drives.
    void setBlade(const Blade& blade, double seenAt);
    // The snowplough's run has ended.
    void clearBlade();
    // The ground snow depth last reported by each screen's field.
    std::map<DisplayOrigin, float> depths() const;

private:
    mutable std::mutex m_lock;
    std::optional<std::vector<Screen>> m_screens;
    std::vector<Gathered> m_gathered;
    std::vector<Target> m_targets;
    bool m_open = false;
    std::vector<FeedLedge> m_ledges;
    std::map<DisplayOrigin, float> m_depths;
    std::optional<Blade> m_blade;
    std::map<DisplayOrigin, double> m_bladeSeen;
    std::map<DisplayOrigin, std::vector<SnowBurst>> m_bursts;
};

} // namespace nivola::weather
