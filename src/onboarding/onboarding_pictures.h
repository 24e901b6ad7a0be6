#pragma once

#include "decorations/decoration_kind.h"
#include "news/kept_pictures.h"
#include "onboarding/layer.h"
#include "onboarding/onboarding_flow.h"
#include "snowman/snowman_look.h"
#include "visitors/train_figure.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <optional>

class QThreadPool;
class QVariantAnimation;

namespace nivola::onboarding {

// The decoration pictures the first-run pages borrow, rendered once per kind at two pixels a point
// and kept while the pages are open. A render that gives no picture is not kept, so the next use
// tries again. On any thread, as long as the render may run on any.
class DecorationPictures {
public:
    using Render = std::function<QImage(Decoration kind)>;

    static constexpr double scale = 2;

    // Rendered by the decorations' own drawing unless told otherwise.
    explicit DecorationPictures(Render render = drawnByDecorations);

    // The picture of `kind`; none when it cannot be drawn.
    std::optional<QImage> picture(Decoration kind);
    // Whether the picture of `kind` is drawn and kept.
    bool holds(Decoration kind) const { return m_pictures.holds(kind); }

private:
    static QImage drawnByDecorations(Decoration kind);

    Render m_render;
    KeptPictures<Decoration> m_pictures;
};

// The train's still as the feature page shows it, drawn once per process in the look first asked
// for. On any thread.
const QImage& onboardingTrainPicture(TrainLook look);

// The snowman standing at the bottom left of the welcome and done pages, at `scale` pixels a
// point, drawn once per process a scale. On any thread.
QImage pageSnowman(double scale);

// Where the sleigh rests: 6 points below its middle while the bob is down, 6 above while up.
constexpr double sleighBob = 6;
constexpr double sleighTilt = -8; // degrees, clockwise-positive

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

// Draws on `pool` what the page `page` borrows and no page drew yet, at `scale` pixels a point,
// the train in the look `train` and a picture page's empty card `backdrop` large, so that turning
// to it draws none of them for the first time. `decorations` outlives what `pool` runs.
void drawAhead(QThreadPool& pool, DecorationPictures& decorations, const OnboardingPage& page, double scale,
    TrainLook train, QSize backdrop);

} // namespace nivola::onboarding
