#pragma once

#include "windows/layer.h"

#include <QAbstractButton>
#include <QColor>

class QPainter;
class QRectF;

namespace nivola::windows {

// The small capsule over a wallpaper's tile that opens one of its choosers: a symbol, a name and
// a chevron in white, on the program's blue while it is marked, else on a dark veil.
class TileCapsule final : public QAbstractButton {
    Q_OBJECT
public:
    using Symbol = void (*)(QPainter& painter, const QRectF& box, const QColor& colour);

    static constexpr int capsuleHeight = 24;
    static constexpr int padding = 9; // on each side
    static constexpr int gap = 5; // between its parts
    static constexpr int textSize = 11; // points
    static constexpr int chevronSize = 9;
    static constexpr double veilOpacity = 0.45;

    TileCapsule(Symbol symbol, const QString& text, QWidget* parent = nullptr);

    void setMarked(bool marked);
    bool marked() const { return m_marked; }
    QColor fill() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    Symbol m_symbol;
    bool m_marked = false;
};

} // namespace nivola::windows
