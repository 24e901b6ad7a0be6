#pragma once

#include "windows/layer.h"

#include <QColor>

class QGridLayout;
class QScrollArea;
class QWidget;

namespace nivola::windows {

// The room around a tab's page: 24 points on every side and 18 more at the bottom.
inline constexpr int tabPageMargin = 24;
inline constexpr int tabPageBottomExtra = 18;

// A tab page's column: the spacing of its parts, of its header's title and line, the line's
// size in points, and the least width of a column of its tiles.
inline constexpr int tabPageSpacing = 14;
inline constexpr int tabHeaderSpacing = 4;
inline constexpr int tabLineSize = 12;
inline constexpr int tabColumnMinimum = 10;

// The orange of a tab's warnings.
inline QColor warningOrange()
{
    return QColor::fromRgbF(1.0f, 0.58f, 0.0f);
}

// Makes `content` the page of `tab`: a borderless, see-through area that scrolls it up and down
// and fills the whole tab.
QScrollArea* scrollPage(QWidget& tab, QWidget* content);

// A faint rounded backing in the window's text colour at `opacity`.
QWidget* faintCard(double opacity, double radius, QWidget* parent);

// The grid of a tab's tiles on `box`: `columns` sharing its width alike, none narrower than
// `columnMinimum`.
QGridLayout* tileGrid(QWidget& box, int columns, int spacing, int columnMinimum);

} // namespace nivola::windows
