#pragma once

#include "kit/layer.h"
#include "kit/paint_cache.h"

#include <QFont>
#include <QLabel>
#include <cstddef>

class QColor;
class QString;
class QWidget;

namespace nivola::kit {

// A label that keeps its drawing as a picture while its text, font, colours and size stay: the
// window's labels stand over falling snow and are repainted with every flake behind them. While
// text is selected it draws as a plain label. The sizes layouts ask of it are kept for every label
// of the process that would measure the same: a tab made anew lays none of its wrapped text out
// again, and one layout pass asks a wrapped label for the same few widths many times.
class TextLabel : public QLabel {
    Q_OBJECT
public:
    explicit TextLabel(const QString& text = {}, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Sums up everything the label's sizes depend on.
    std::size_t sizeState() const;

    PaintCache m_cache;
    bool m_drawing = false;
};

// A label of plain text at `size` points and `weight` in `colour`, on one line until told to wrap.
TextLabel* textLabel(const QString& text, int size, QFont::Weight weight, const QColor& colour, QWidget* parent);

} // namespace nivola::kit
