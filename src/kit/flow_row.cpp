/*
 * Wraps items into lines by one greedy rule, written twice: flowRowSize() measures the height and
 * flowRowPlacement() gives the positions. FlowRow feeds both from itemSizes(), so the height told
 * by heightForWidth() matches what setGeometry() lays out. The two wrap tests must change
 * together, or lines would spill out of the height reserved for them.
 */
#include "kit/flow_row.h"

#include "kit/layer.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

namespace nivola::kit {

QSizeF flowRowSize(std::span<const QSizeF> sizes, double spacing, std::optional<double> offeredWidth)
{
    const double maxWidth = offeredWidth.value_or(flowRowDefaultWidth);
    double x = 0, y = 0, lineHeight = 0;
    for (const QSizeF& size : sizes) {
        // x already includes the gap after the last item. Three items 100 wide, 10 apart, in 300:
        // the third would start at 220 and end at 320, so it wraps. Without x > 0 an item wider
        // than the row would leave an empty line above itself.
        if (x > 0 && x + size.width() > maxWidth) {
            y += lineHeight + spacing;
            x = 0;
            lineHeight = 0;
        }
        x += size.width() + spacing;
        lineHeight = std::max(lineHeight, size.height());
    }
    return {maxWidth, y + lineHeight};
}

std::vector<QPointF> flowRowPlacement(std::span<const QSizeF> sizes, double spacing, const QRectF& bounds)
{
    std::vector<QPointF> positions;
    positions.reserve(sizes.size());
    double x = bounds.left(), y = bounds.top(), lineHeight = 0;
    for (const QSizeF& size : sizes) {
        if (x + size.width() > bounds.right() && x > bounds.left()) {
            y += lineHeight + spacing;
            x = bounds.left();
            lineHeight = 0;
        }
        positions.emplace_back(x, y);
        x += size.width() + spacing;
        lineHeight = std::max(lineHeight, size.height());
    }
    return positions;
}

FlowRow::FlowRow(double spacing, QWidget* parent)
    : QLayout(parent)
    , m_spacing(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowRow::~FlowRow()
{
    // The layout owns its items; takeAt() answers null once the list is empty, which ends the
    // loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowRow::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

QLayoutItem* FlowRow::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* FlowRow::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

std::vector<QSizeF> FlowRow::itemSizes() const
{
    std::vector<QSizeF> sizes;
    sizes.reserve(std::size_t(m_items.size()));
    for (QLayoutItem* item : m_items)
        sizes.emplace_back(item->isEmpty() ? QSize() : item->sizeHint());
    return sizes;
}

int FlowRow::heightForWidth(int width) const
{
    const auto sizes = itemSizes();
    // Rounded up, so that a fractional line height is not cut off.
    return int(std::ceil(flowRowSize(sizes, m_spacing, double(width)).height()));
}

QSize FlowRow::sizeHint() const
{
    const auto sizes = itemSizes();
    return flowRowSize(sizes, m_spacing, std::nullopt).toSize();
}

QSize FlowRow::minimumSize() const
{
    // Narrower than its widest item it cannot go.
    int widest = 0;
    for (const QSizeF& size : itemSizes())
        widest = std::max(widest, int(std::ceil(size.width())));
    return {widest, heightForWidth(widest)};
}

void FlowRow::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const auto sizes = itemSizes();
    // QRectF's right edge is left plus width, where QRect's lies one less; the conversion lets
    // items use the full width.
    const auto positions = flowRowPlacement(sizes, m_spacing, QRectF(rect));
    for (qsizetype i = 0; i < m_items.size(); ++i)
        m_items.at(i)->setGeometry(QRectF(positions[std::size_t(i)], sizes[std::size_t(i)]).toRect());
}

} // namespace nivola::kit
