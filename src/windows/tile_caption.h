#pragma once

#include "windows/layer.h"

#include <QWidget>

namespace nivola::windows {

// A picture's name and a line about it, in white on a dark rounded plate over the picture.
class TileCaption final : public QWidget {
    Q_OBJECT
public:
    static constexpr int titleSize = 13; // points
    static constexpr int lineSize = 11; // points
    static constexpr double plateOpacity = 0.45;
    static constexpr double plateRadius = 8;

    TileCaption(const QString& title, const QString& line, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace nivola::windows
