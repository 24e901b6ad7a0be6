/*
 * Gathers the changes and the painting of several layer trees into one canvas. Placing, raising,
 * cutting or removing a tree adds rectangles to the pending changes through `mark`; takeChanges
 * adds what the trees themselves report, shifted to where they stand, then hands everything over
 * and starts afresh. A member's `shownAt` keeps the rectangle it was last marked in, which has to
 * be repainted once the tree moves, changes size or leaves. paint goes by the member list, back to
 * front, and doesn't touch the pending changes.
 */
#include "kit/figure/figure_board.h"

#include "kit/figure/layer_tree.h"
#include "kit/layer.h"

#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

namespace nivola::kit {

void FigureBoard::setSize(QSizeF size)
{
    m_size = size;
    // Earlier changes are dropped because the whole new canvas is marked next; kept, they could
    // reach past a smaller canvas and would be listed as parts of their own.
    m_pending = QRegion();
    m_pendingParts.clear();
    mark(QRect(0, 0, int(std::ceil(size.width())), int(std::ceil(size.height()))));
}

void FigureBoard::place(LayerTree& tree, QPoint topLeft)
{
    const auto found = find(tree);
    if (found == m_members.end()) {
        // With `shownAt` set from the start, takeChanges doesn't mistake the newcomer for a tree
        // whose size changed.
        Member member{&tree, topLeft, {}, {}};
        member.shownAt = rectOf(member);
        mark(member.shownAt);
        m_members.push_back(member);
        return;
    }
    if (found->topLeft == topLeft)
        return;
    found->topLeft = topLeft;
    // The old rectangle is marked before it is overwritten, or the tree's picture would stay
    // behind where it stood.
    mark(found->shownAt);
    found->shownAt = rectOf(*found);
    mark(found->shownAt);
}

void FigureBoard::raise(const LayerTree& tree)
{
    const auto found = find(tree);
    if (found == m_members.end() || found + 1 == m_members.end())
        return;
    // Copied out first, since erasing invalidates the iterator.
    const Member member = *found;
    m_members.erase(found);
    m_members.push_back(member);
    mark(member.shownAt);
}

void FigureBoard::remove(const LayerTree& tree)
{
    const auto found = find(tree);
    if (found == m_members.end())
        return;
    mark(found->shownAt);
    m_members.erase(found);
}

void FigureBoard::cutOut(const LayerTree& tree, const QRegion& cut)
{
    const auto found = find(tree);
    if (found == m_members.end() || found->cut == cut)
        return;
    // The exclusive or keeps just the points that switch between hidden and shown: a cut growing
    // from columns 0–9 to 0–14 marks columns 10–14, not the whole tree.
    const QRegion changed = (found->cut ^ cut).translated(found->topLeft) & found->shownAt;
    found->cut = cut;
    if (!changed.isEmpty())
        mark(changed.boundingRect());
}

bool FigureBoard::holds(const LayerTree& tree) const
{
    return find(tree) != m_members.end();
}

QRect FigureBoard::rectOf(const LayerTree& tree) const
{
    const auto found = find(tree);
    return found == m_members.end() ? QRect() : rectOf(*found);
}

bool FigureBoard::hasChanges() const
{
    return !m_pending.isEmpty() || std::any_of(m_members.begin(), m_members.end(), [](const Member& member) {
        return member.tree->hasChanges() || rectOf(member) != member.shownAt;
    });
}

QRegion FigureBoard::takeChanges()
{
    for (Member& member : m_members) {
        const QRect rect = rectOf(member);
        // The tree's own changes are taken and dropped in this case: the two rectangles cover
        // them, and left in the tree they would be reported again by the next call.
        if (rect != member.shownAt) {
            // A canvas of a new size: all of it where it was and where it is.
            member.tree->takeChanges();
            mark(member.shownAt);
            mark(rect);
            member.shownAt = rect;
        } else if (member.tree->hasChanges()) {
            const QRegion changed = member.tree->takeChanges().translated(member.topLeft) & rect;
            for (const QRect& part : changed)
                mark(part);
        }
    }
    // Exchanged together, so that changedParts describes the same changes as the region returned
    // here.
    m_parts = std::exchange(m_pendingParts, {});
    return std::exchange(m_pending, QRegion());
}

QRegion FigureBoard::drawnArea()
{
    QRegion area;
    for (const Member& member : m_members)
        area += member.tree->drawnArea().translated(member.topLeft) & shownPart(member);
    return area;
}

void FigureBoard::paint(QPainter& painter, const QRegion& area)
{
    // In bands, as a tree paints itself, so that each tree paints a band at a time.
    const QRect whole = area.boundingRect();
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    // At a device ratio of 2 a band is half as many points high as at 1; the minimum of 1 keeps
    // the loop advancing.
    const int step = std::max(1, int(LayerTree::bandRows / ratio));
    for (int top = whole.top(); top <= whole.bottom(); top += step) {
        const QRegion band = area & QRect(whole.left(), top, whole.width(), step);
        if (band.isEmpty())
            continue;
        painter.save();
        painter.setClipRegion(band);
        // Source mode replaces the old pixels with transparent ones, where the default mode would
        // blend and leave them. The band is cleared once, before the trees, so one in front
        // doesn't wipe those behind.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& rect : band)
            painter.fillRect(rect, Qt::transparent);
        painter.restore();
        for (const Member& member : m_members) {
            const QRegion part = band & shownPart(member);
            if (part.isEmpty())
                continue;
            painter.save();
            painter.translate(member.topLeft);
            member.tree->paintOver(painter, part.translated(-member.topLeft));
            painter.restore();
        }
    }
}

void FigureBoard::mark(const QRect& rect)
{
    if (rect.isEmpty())
        return;
    m_pending += rect;
    m_pendingParts.push_back(rect);
}

QRect FigureBoard::rectOf(const Member& member)
{
    const QSizeF size = member.tree->size();
    // Rounded up so that a fractional edge still gets a whole point: 40.2 by 30 gives 41 by 30. An
    // empty tree counts as 1 by 1.
    return {
        member.topLeft, QSize(std::max(1, int(std::ceil(size.width()))), std::max(1, int(std::ceil(size.height()))))};
}

QRegion FigureBoard::shownPart(const Member& member)
{
    const QRegion rect(rectOf(member));
    return member.cut.isEmpty() ? rect : rect - member.cut.translated(member.topLeft);
}

std::vector<FigureBoard::Member>::iterator FigureBoard::find(const LayerTree& tree)
{
    return std::find_if(m_members.begin(), m_members.end(), [&](const Member& member) { return member.tree == &tree; });
}

std::vector<FigureBoard::Member>::const_iterator FigureBoard::find(const LayerTree& tree) const
{
    return std::find_if(m_members.begin(), m_members.end(), [&](const Member& member) { return member.tree == &tree; });
}

} // namespace nivola::kit
