#pragma once

#include "review/layer.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace nivola::core {
class AttentionQueue;
} // namespace nivola::core

namespace nivola::platform {
class Clock;
class ClockTimer;
class Defaults;
} // namespace nivola::platform

namespace nivola::review {

// When the review snowman may come: some days after the first launch, not within two days of a
// new version, less often with every ask, never once a review was sent, and only at a good
// moment that another part reports (`ask`) or at the hourly check. Its bookkeeping lives in the
// defaults; it waits in the attention queue while the focus is held, and for its turn while
// another bubble is in the corner. GUI thread only.
class ReviewTiming final : public QObject {
    Q_OBJECT
public:
    static constexpr double settling = 259200; // s after the first launch, an ordinary ask
    static constexpr double strictSettling = 604800; // s after the first launch, a strict ask
    static constexpr double versionQuiet = 172800; // s after a version's first launch
    static constexpr double firstGap = 604800; // s to the next ask after the first
    static constexpr double secondGap = 1209600;
    static constexpr double laterGap = 2592000; // after the third ask and every later one

    // Shows the snowman for `reason`, the `asks`-th ask; false when none came (one is up, or there
    // is no screen).
    using Show = std::function<bool(const QString& reason, int asks)>;

    struct Services {
        Defaults& defaults;
        Clock& clock; // its wall time counts the days; its timers the delays
        AttentionQueue& attention;
        QString version; // of the program now running
        std::function<bool()> gamePaused; // the weather pauses for a game in front
        Show show;
    };

    explicit ReviewTiming(Services services, QObject* parent = nullptr);
    ~ReviewTiming() override;

    // Records the first launch and the first launch of this version.
    void noteLaunch();
    // Whether the snowman may ask now; `strict` waits a week after the first launch.
    bool isDue(bool strict) const;
    // A good moment: when due, the snowman is brought `delay` seconds later if it is due then.
    // Nothing while such a step is pending.
    void ask(const QString& reason, bool strict, double delay);
    // A deferred step is pending.
    bool scheduled() const { return m_scheduled; }

private:
    void deferredStep(const QString& reason, bool strict);
    void present(const QString& reason);
    double wallNow() const;

    Services m_services;
    bool m_scheduled = false;
    std::unique_ptr<ClockTimer> m_deferred;
};

} // namespace nivola::review
