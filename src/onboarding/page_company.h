#pragma once

#include "decorations/decoration_kind.h"
#include "onboarding/layer.h"
#include "onboarding/onboarding_pictures.h"

#include <QImage>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <optional>

class QPainter;
class QVariantAnimation;

namespace nivola::onboarding {

// The companion layer behind the page body: Santa's sleigh on the language page; baubles, two
// gifts and a decorated tree on the welcome page; the sleigh and the tree on the done page;
// nothing elsewhere. The sleigh bobs unless the desktop asks for less motion, and only while it
// can be seen. Takes no clicks.
class PageCompany final : public QWidget {
    Q_OBJECT
public:
    // What it draws with; an empty picture leaves its place empty.
    struct Pictures {
        QImage sleigh; // Santa's still
        QImage tree; // the decorated tree tile
        std::function<std::optional<QImage>(Decoration)> decoration;
    };

    static constexpr double sleighWidth = 170;
    static constexpr double sleighTop = 34;
    static constexpr double sleighTrailing = 54;
    static constexpr double treeWidth = 110;
    static constexpr double treeTrailing = 230;
    static constexpr double treeBottom = 6;
    static constexpr double bobSeconds = 2.2;

    PageCompany(int step, int welcome, int done, bool reduceMotion, Pictures pictures, QWidget* parent = nullptr);

    // The sleigh's offset below its middle place now (points, y down); none where it is not shown.
    std::optional<double> sleighOffset() const;
    // It moves while it can be seen: the page shown and the window not minimised.
    bool moving() const;
    // It moves now.
    bool running() const;
    // Where the sleigh stands before its bob and tilt; empty where it is not shown.
    QRectF sleighFrame() const;
    QRectF treeFrame() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool showsSleigh() const;
    bool showsTree() const;
    void paintWelcome(QPainter& painter);

    int m_step;
    int m_welcome;
    int m_done;
    Pictures m_pictures;
    double m_bob = sleighBob; // while not moving, the sleigh rests low
    QVariantAnimation* m_float = nullptr;
};

} // namespace nivola::onboarding
