#pragma once

#include "decorations/decoration_kind.h"
#include "onboarding/layer.h"
#include "onboarding/onboarding_flow.h"
#include "onboarding/onboarding_pictures.h"
#include "snowman/snowman_look.h"
#include "visitors/train/train_figure.h"

#include <QImage>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <optional>

class QVariantAnimation;

namespace nivola::onboarding {

class DecorationPictures;

// The picture of a feature page, over its wallpaper card: a dressed snowman beside a decorated
// tree, the train with a snowman at its front, the yeti turned the other way, or Santa's sleigh
// bobbing while a gift falls from it. Only Santa's page moves, only while it can be seen, and not
// when the desktop asks for less motion. Takes no clicks.
class FeatureScene final : public QWidget {
    Q_OBJECT
public:
    // What it draws with; an empty picture leaves its place empty.
    struct Pictures {
        QImage sleigh; // Santa's still
        QImage tree; // the decorated tree tile
        QImage train; // the train's still
        QImage yeti; // the yeti's still
        std::function<std::optional<QImage>(Decoration)> decoration;
    };
    // What the scenes draw: the stills every feature page is given, each drawn once per process,
    // and the decorations from `decorations`. On any thread.
    static Pictures pictures(TrainLook train, DecorationPictures& decorations);

    static constexpr double sleighWidth = 220;
    static constexpr double sleighTrailing = 60;
    static constexpr double sleighTop = 50;
    static constexpr double bobSeconds = 1.8;
    static constexpr double giftHeight = 32;
    static constexpr double giftTrailing = 222;
    static constexpr double giftTop = 104;
    static constexpr double giftFall = 170;
    static constexpr double giftRestTurn = -10; // degrees, clockwise-positive
    static constexpr double giftFallenTurn = 30;
    static constexpr double dropSeconds = 2.2;

    // The snowmen drawn beside the tree and on the train.
    static SnowmanLook dressedLook();
    static SnowmanLook trainLook();
    // The snowman the scene of `feature` draws, at `scale` pixels a point, drawn once per process
    // a feature and scale; empty for a scene without one. On any thread.
    static QImage snowman(Feature feature, double scale);

    FeatureScene(Feature feature, bool reduceMotion, Pictures pictures, QWidget* parent = nullptr);

    Feature feature() const { return m_feature; }
    // It moves while it can be seen: the page shown and the window not minimised.
    bool moving() const;
    // It moves now.
    bool running() const;
    // The places, in the widget's points, each picture stands in before any bob, fall or turn;
    // empty where the page shows none or the picture is missing.
    QRectF snowmanFrame() const;
    QRectF treeFrame() const;
    QRectF trainFrame() const;
    QRectF yetiFrame() const;
    QRectF sleighFrame() const;
    QRectF giftFrame() const;
    // The sleigh's offset below its place now (points, y down), and how far the gift has fallen
    // from 0 (at rest) to 1 (gone); none on the other pages.
    std::optional<double> sleighOffset() const;
    std::optional<double> giftDrop() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool showsSnowman() const;

    Feature m_feature;
    Pictures m_pictures;
    std::optional<QImage> m_gift;
    double m_bob = sleighBob; // while not moving, the sleigh rests low
    double m_drop = 0;
    QVariantAnimation* m_float = nullptr;
    QVariantAnimation* m_falling = nullptr;
};

} // namespace nivola::onboarding
