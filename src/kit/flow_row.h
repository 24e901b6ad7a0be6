#pragma once

#include "kit/layer.h"

#include <QLayout>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>
#include <span>
#include <vector>

namespace nivola::kit {

// The width a flow row takes when it is offered none.
constexpr double flowRowDefaultWidth = 300.0;

// The size of a flow row of items of `sizes`: as wide as offered (flowRowDefaultWidth when
// nothing is offered), never the width actually used, and as high as its lines.
QSizeF flowRowSize(std::span<const QSizeF> sizes, double spacing, std::optional<double> offeredWidth);

// Where each item's top-left corner goes inside `bounds`: left to right, `spacing` apart, a new
// line (`spacing` below the tallest item of the line) when the next item would pass the right
// edge; an item wider than the bounds sits alone on its line. Items keep their sizes.
std::vector<QPointF> flowRowPlacement(std::span<const QSizeF> sizes, double spacing, const QRectF& bounds);

// A layout that wraps its items like words: left-aligned rows of items at their size hints,
// top-aligned within a row.
class FlowRow final : public QLayout {
    Q_OBJECT
public:
    explicit FlowRow(double spacing, QWidget* parent = nullptr);
    ~FlowRow() override;

    double gap() const { return m_spacing; }

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    std::vector<QSizeF> itemSizes() const;

    double m_spacing;
    QList<QLayoutItem*> m_items;
};

} // namespace nivola::kit
