#pragma once

#include "kit/layer.h"

#include <QColor>
#include <QImage>
#include <QWidget>

namespace nivola::kit {

// A small snowman built from plain shapes for the program's windows: three shaded balls, a face
// with a carrot nose, a cap and a scarf in one colour, stick arms (the right one raised while
// waving) and a soft shadow under it. It is `size` high and 0.8 × `size` wide, centred in the
// space it is given; its cap reaches a tenth of its size higher, so leave room above it. Takes no
// clicks.
class SnowmanFigure final : public QWidget {
    Q_OBJECT
public:
    SnowmanFigure(double size, bool waving, const QColor& hat, const QColor& twig, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // The figure alone, on a transparent picture of 0.8 × size by 1.1 × size points at `scale`:
    // its height and the room for the cap above it.
    QImage picture(double scale) const;
    // What `picture` gives for a snowman of these, on any thread.
    static QImage picture(double size, bool waving, const QColor& hat, const QColor& twig, double scale);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_size;
    bool m_waving;
    QColor m_hat;
    QColor m_twig;
    QImage m_painted; // the last picture, kept while the size and scale stay
};

} // namespace nivola::kit
