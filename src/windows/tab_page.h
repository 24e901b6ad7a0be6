#pragma once

#include "windows/layer.h"

class QScrollArea;
class QWidget;

namespace nivola::windows {

// The room around a tab's page: 24 points on every side and 18 more at the bottom.
inline constexpr int tabPageMargin = 24;
inline constexpr int tabPageBottomExtra = 18;

// Makes `content` the page of `tab`: a borderless, see-through area that scrolls it up and down
// and fills the whole tab.
QScrollArea* scrollPage(QWidget& tab, QWidget* content);

} // namespace nivola::windows
