#pragma once

#include "kit/layer.h"

#include <QImage>
#include <QWidget>
#include <optional>

namespace nivola::platform {
class Clock;
class Compositor;
} // namespace nivola::platform

namespace nivola::kit {

// A whole page with a snowy night behind its content: the kit's see-through glass, a night-blue
// tint, sixty falling flakes and, when given, a snowman picture 150 pt high standing at the
// bottom left, `snowmanLeading` points in and 6 pt up; the content in front of all of it.
class SnowDayPage final : public QWidget {
    Q_OBJECT
public:
    static constexpr int flakes = 60;
    static constexpr double snowmanHeight = 150;
    static constexpr double snowmanBottom = 6;

    // The page takes `content`; `compositor` and `clock` outlive it.
    SnowDayPage(const Compositor& compositor, Clock& clock, QWidget* content, std::optional<QImage> snowman,
        double snowmanLeading, QWidget* parent = nullptr);

    // Where the snowman picture stands in the page; empty without one.
    QRectF snowmanFrame() const;

private:
    // Paints the snowman between the snow and the content.
    class Picture;

    std::optional<QImage> m_snowman;
    double m_leading;
};

} // namespace nivola::kit
