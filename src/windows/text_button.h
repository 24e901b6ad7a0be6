#pragma once

#include "windows/layer.h"

#include <QAbstractButton>
#include <QFont>

namespace nivola::windows {

// A button that is only its text, like a link.
class TextButton final : public QAbstractButton {
    Q_OBJECT
public:
    TextButton(const QString& text, double size, QFont::Weight weight, double opacity, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_opacity;
};

} // namespace nivola::windows
