#pragma once

#include "game/layer.h"
#include "kit/figure/timing_curve.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <functional>
#include <memory>
#include <vector>

namespace nivola::game {

class Node;

// What a node does over time: a recipe, shared and never changed once made. A node runs its own
// copy of the recipe's progress under a key (`Node::run`).
class Action {
public:
    enum class Kind {
        moveTo,
        moveBy,
        scaleTo,
        scaleXTo,
        scaleYTo,
        scaleBy,
        rotateTo,
        rotateBy,
        fadeTo,
        colorize,
        wait,
        sequence,
        group,
        repeat,
        run,
        remove,
        setPicture,
    };

    static Action moveTo(QPointF point, double duration);
    static Action moveBy(QPointF delta, double duration);
    static Action scaleTo(double scale, double duration);
    static Action scaleXTo(double scale, double duration);
    static Action scaleYTo(double scale, double duration);
    static Action scaleBy(double factor, double duration);
    static Action rotateTo(double radians, double duration);
    static Action rotateBy(double radians, double duration);
    static Action fadeTo(double alpha, double duration);
    static Action fadeIn(double duration) { return fadeTo(1, duration); }
    static Action fadeOut(double duration) { return fadeTo(0, duration); }
    // Blends a sprite's picture towards the colour by the factor.
    static Action colorize(QColor color, double factor, double duration);
    static Action wait(double duration);
    static Action sequence(std::vector<Action> actions);
    static Action group(std::vector<Action> actions);
    static Action repeat(Action action, int count);
    static Action forever(Action action);
    static Action run(std::function<void()> block);
    static Action removeFromParent();
    static Action setPicture(QImage picture);

    // The same action with another pace.
    Action timed(kit::TimingCurve curve) const;

    Kind kind() const { return m_def->kind; }
    // Seconds it takes; infinite for `forever`.
    double duration() const;

private:
    friend class ActionRun;

    struct Def {
        Kind kind = Kind::wait;
        double duration = 0;
        QPointF point; // move target or delta; x also holds the scale, angle or alpha
        QColor color;
        double factor = 0;
        kit::TimingCurve curve;
        std::vector<Action> children;
        int count = 0; // repeats; 0 for ever
        std::function<void()> block;
        QImage picture;
    };

    explicit Action(std::shared_ptr<const Def> def)
        : m_def(std::move(def))
    {
    }
    static Action make(Def def);

    std::shared_ptr<const Def> m_def;
};

// One action's progress on one node.
class ActionRun {
public:
    ActionRun(Action action, Node& node);

    // Lets dt pass. Returns the time left over once the action has finished, or a negative
    // number while it goes on. Stops between steps once the node has left its scene or the run
    // was cancelled.
    double advance(double dt);
    bool finished() const { return m_finished; }
    void cancel() { m_cancelled = true; }
    bool cancelled() const { return m_cancelled; }

private:
    void start();
    void apply(double progress);
    bool gone() const;

    Action m_action;
    Node& m_node;
    bool m_started = false;
    bool m_finished = false;
    bool m_cancelled = false;
    double m_elapsed = 0;
    // The values an interval action starts from.
    QPointF m_fromPoint;
    double m_from = 0;
    double m_fromY = 0;
    QColor m_fromColor;
    double m_fromFactor = 0;
    // Sequences, groups and repeats.
    std::vector<std::unique_ptr<ActionRun>> m_children;
    std::size_t m_index = 0;
    int m_done = 0;
};

} // namespace nivola::game
