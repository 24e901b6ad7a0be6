#pragma once

#include "kit/figure/figure_surface.h"
#include "kit/layer.h"

#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSizeF>
#include <vector>

namespace nivola::kit {

class LayerTree;

// Several figures' layer trees on one canvas, so that one window shows them all: a compositor
// blends each window the screen repaints under, whether it changed or not, so a few windows cost
// it far less than one a figure. Each tree stands with its canvas's top-left corner at a whole
// point of the board (points, y down), painted in the order they came, the last in front. What
// the board tells as changed is what its trees changed where they stand, and where one came,
// went or moved. GUI thread.
class FigureBoard final : public FigureSurface {
public:
    FigureBoard() = default;
    FigureBoard(const FigureBoard&) = delete;
    FigureBoard& operator=(const FigureBoard&) = delete;

    // A canvas of `size` points, all of it to be painted again.
    void setSize(QSizeF size);
    // Puts `tree` (which outlives its stay) at `topLeft`, in front of the others when it is new.
    void place(LayerTree& tree, QPoint topLeft);
    // Puts `tree` in front of the others.
    void raise(const LayerTree& tree);
    void remove(const LayerTree& tree);
    // Shows nothing of `tree` within `cut` (its canvas's points, y down), as where windows lie in
    // front of what it stands on.
    void cutOut(const LayerTree& tree, const QRegion& cut);
    bool holds(const LayerTree& tree) const;
    bool empty() const { return m_members.empty(); }
    // Where `tree` stands on the board (points, y down): its canvas in whole points.
    QRect rectOf(const LayerTree& tree) const;

    QSizeF size() const override { return m_size; }
    bool hasChanges() const override;
    QRegion takeChanges() override;
    QRegion drawnArea() override;
    void paint(QPainter& painter, const QRegion& area) override;
    // Each tree's changes apart: a region of several trees' changes splits them into more bands.
    std::vector<QRect> changedParts() const override { return m_parts; }

private:
    struct Member {
        LayerTree* tree = nullptr;
        QPoint topLeft;
        QRect shownAt; // its rectangle as of the last changes taken, or painted in
        QRegion cut; // its canvas's points, y down
    };
    // Adds `rect` to what changed.
    void mark(const QRect& rect);
    static QRect rectOf(const Member& member);
    // What of `member` may show: its rectangle less its cut.
    static QRegion shownPart(const Member& member);
    std::vector<Member>::iterator find(const LayerTree& tree);
    std::vector<Member>::const_iterator find(const LayerTree& tree) const;

    QSizeF m_size;
    std::vector<Member> m_members; // back to front
    QRegion m_pending; // changes not yet taken
    std::vector<QRect> m_pendingParts; // the same, as they came
    std::vector<QRect> m_parts; // of the changes taken last
};

} // namespace nivola::kit
