#pragma once

#include "onboarding/layer.h"

#include <QWidget>

namespace nivola::onboarding {

// A drawn strip imitating the tray end of a top panel: network, battery, the program's snowflake
// shown selected, a search glass and the clock, with an arrow and the program's name hanging
// below the snowflake. The strip is 420 × 34 in every language; the widget reaches below it by
// `hang` for the arrow and the name.
class MenuBarSketch final : public QWidget {
    Q_OBJECT
public:
    static constexpr int stripWidth = 420;
    static constexpr int stripHeight = 34;
    static constexpr int hang = 56; // room below the strip
    static constexpr double itemGap = 16;
    static constexpr double sidePadding = 18;
    static constexpr double itemSize = 12;
    static constexpr QSizeF selected{30, 24};
    static constexpr double arrowDrop = 46; // the arrow's stack, moved down from the item's bottom

    explicit MenuBarSketch(QWidget* parent = nullptr);

    QRectF strip() const { return {0, 0, stripWidth, stripHeight}; }
    // Where the program's item stands, in the widget.
    QRectF programItem() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace nivola::onboarding
