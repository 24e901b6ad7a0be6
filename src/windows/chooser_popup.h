#pragma once

#include "windows/layer.h"

#include <QColor>
#include <QFrame>
#include <QPointer>
#include <QWidget>

namespace nivola::windows {

// A chooser that floats above the control that opened it and closes on a click elsewhere. Where
// nothing composites it is cut to its rounded shape.
class ChooserPopup : public QFrame {
    Q_OBJECT
public:
    static constexpr int padding = 16;
    static constexpr double radius = 12;
    // A chooser's text: its heading and its lines, in points.
    static constexpr int headingSize = 13;
    static constexpr int lineSize = 11;

    // The secondary text's colour on `widget`'s palette.
    static QColor secondary(const QWidget& widget);

    explicit ChooserPopup(QWidget* anchor);

    // Shows it above `m_anchor`, its arrow side down, kept on the anchor's screen.
    void showAbove();

Q_SIGNALS:
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void cutCorners();

    QPointer<QWidget> m_anchor;
};

} // namespace nivola::windows
