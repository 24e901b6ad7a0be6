#pragma once

#include "kit/layer.h"

#include <QMargins>
#include <QPainterPath>
#include <QWidget>

namespace nivola::platform {
class Compositor;
} // namespace nivola::platform

namespace nivola::kit {

class DarkGlass;

// The window of a floating panel (a dress-up card, the decoration picker): its content on the
// dark glass with rounded corners, casting the panels' soft shadow into a margin round it. Under
// a compositor the margin is see-through and passes clicks to what lies below; without one it is
// cut away with the glass's corners. A desk window, which takes no keyboard unless its owner
// says otherwise. GUI thread.
class GlassWindow : public QWidget {
    Q_OBJECT
public:
    // The room round the panel for its shadow, in points.
    static QMargins margins();

    // `compositor` outlives the window.
    GlassWindow(const Compositor& compositor, double cornerRadius);

    // Shows `content`, which it takes, on the glass, the panel `panel` large.
    void setContent(QWidget* content, QSize panel);
    QSize panelSize() const { return panelRect().size(); }
    // The panel within the window.
    QRect panelRect() const;
    // The panel's outline within the window.
    QPainterPath panelOutline() const;
    // Puts the panel's top-left corner at `topLeft` (logical screen coordinates).
    void movePanelTo(QPoint topLeft);
    const DarkGlass& glass() const { return *m_glass; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The window's bounding and input shapes for the compositor there is now.
    void applyShapes();

    const Compositor& m_compositor;
    double m_cornerRadius;
    DarkGlass* m_glass;
};

} // namespace nivola::kit
