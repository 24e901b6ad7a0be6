#pragma once

#include "kit/layer.h"

#include <QImage>
#include <QWidget>

namespace nivola::kit {

// The program's logo, `size` points square, with a soft shadow below it. Drawn from the
// program's own icon; a missing icon leaves the square empty.
class Logo final : public QWidget {
public:
    explicit Logo(double size, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The logo picture as a process-wide image, made once; null when the icon cannot be read.
    static const QImage& picture();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage painted(double scale) const;

    double m_size;
    QImage m_painted;
};

} // namespace nivola::kit
