/*
 * Draws an elf's leg, body and arm as pictures and assembles them into a small tree of layers. The
 * constructor asks elfPictures() for the pictures of its scale, which are drawn on first use and
 * then kept, and hangs two legs, a body and two arms on the root. take() gives the root away,
 * while the rig's plain pointers still reach the layers for posing. Coordinates run upward from
 * the feet, and the toe and the hat's tip point right.
 */
#include "visitors/elves/elf_rig.h"

#include "kit/figure/canvas.h"
#include "kit/figure/figure_path.h"
#include "kit/figure/layer.h"
#include "kit/figure/rgb.h"
#include "visitors/layer.h"

#include <QColor>
#include <mutex>

namespace nivola::visitors {

namespace {

const QColor elfRed = rgb(0.80, 0.13, 0.17);
const QColor elfGreen = rgb(0.13, 0.50, 0.30);
const QColor gold = rgb(0.95, 0.75, 0.27);
const QColor iron = rgb(0.20, 0.20, 0.24);
const QColor snowWhite = rgb(0.98, 0.99, 1.00);
const QColor furWhite = rgb(0.98, 0.98, 1.00);
const QColor skin = rgb(0.98, 0.84, 0.72);
const QColor cheekRed = rgb(0.95, 0.50, 0.45);

// The anchor is a fraction of the size, and that point of the picture lands on `position`. For a
// leg of 10 by 17, {0.4, 0.95} is (4, 16.15): the middle of the stocking near its top, so the leg
// swings from the hip.
std::unique_ptr<Layer> part(const QSizeF& size, QPointF anchor, QPointF position, const QImage& picture)
{
    auto layer = std::make_unique<Layer>();
    layer->setBounds({QPointF(), size});
    layer->setAnchorPoint(anchor);
    layer->setPosition(position);
    layer->setContents(picture);
    return layer;
}

// The pictures of one scale, drawn once a process; every rig of that scale shows them.
struct ElfPictures {
    double scale = 0;
    QImage leg, body, arm;
};

const ElfPictures& elfPictures(double scale)
{
    static std::mutex drawing;
    static std::vector<std::unique_ptr<ElfPictures>> drawn;
    // Held through the drawing too, so a second thread wanting the same scale waits and finds the
    // pictures instead of drawing them again.
    const std::lock_guard lock(drawing);
    for (const std::unique_ptr<ElfPictures>& each : drawn) {
        if (each->scale == scale)
            return *each;
    }
    auto made = std::make_unique<ElfPictures>(
        ElfPictures{scale, ElfRig::legPicture(scale), ElfRig::bodyPicture(scale), ElfRig::armPicture(scale)});
    // Entries are held by pointer and none is removed, so references already handed out stay valid
    // when the vector grows.
    drawn.push_back(std::move(made));
    return *drawn.back();
}

} // namespace

QImage ElfRig::legPicture(double scale)
{
    Canvas canvas({10, 17}, scale);
    canvas.fill(FigurePath::roundedRect({1, 3, 6, 14}, 2), elfRed);
    for (int k = 0; k < 3; ++k)
        canvas.fill(FigurePath::rect({1, 5.0 + 4 * k, 6, 2}), furWhite);
    canvas.fill(FigurePath::roundedRect({0, 0, 9, 4.5}, 2), elfGreen);
    canvas.fill(FigurePath::ellipse({7.2, 1.7, 3.6, 3.6}), elfGreen);
    return canvas.takeImage();
}

QImage ElfRig::bodyPicture(double scale)
{
    Canvas canvas({34, 40}, scale);
    // Later shapes cover earlier ones, so the order matters: coat, belt, collar, head, hat, and
    // last the fur over the hat's edge.
    canvas.fill(FigurePath::roundedRect({9, 0, 16, 19}, 4), elfRed);
    canvas.fill(FigurePath::rect({9, 6, 16, 3}), gold);
    canvas.fill(FigurePath::rect({15, 5.5, 4, 4}), iron);
    FigurePath collar;
    collar.moveTo({10, 18});
    collar.quadTo({14.5, 20.2}, {19, 18});
    collar.quadTo({21.5, 20.2}, {24, 18});
    canvas.stroke(collar, snowWhite, 2.5);
    canvas.fill(FigurePath::ellipse({9.5, 19, 15, 14}), skin);
    canvas.fill(FigurePath::polygon({{10, 27}, {5, 30}, {11, 30}}), skin);
    canvas.fill(FigurePath::polygon({{24, 27}, {29, 30}, {23, 30}}), skin);
    canvas.fill(FigurePath::ellipse({13.5, 25.9, 2, 2.2}), iron);
    canvas.fill(FigurePath::ellipse({18.5, 25.9, 2, 2.2}), iron);
    canvas.fill(FigurePath::ellipse({19.1, 23.6, 2.8, 1.8}), cheekRed);
    FigurePath hat;
    hat.moveTo({8, 30});
    hat.lineTo({26, 30});
    hat.quadTo({24, 36}, {30, 38});
    hat.quadTo({15, 38}, {8, 30});
    hat.close();
    canvas.fill(hat, elfGreen);
    canvas.fill(FigurePath::roundedRect({7, 29, 20, 3.5}, 1.5), furWhite);
    canvas.fill(FigurePath::ellipse({27.6, 35.6, 4.8, 4.8}), furWhite);
    return canvas.takeImage();
}

QImage ElfRig::armPicture(double scale)
{
    Canvas canvas({8, 17}, scale);
    canvas.fill(FigurePath::roundedRect({1.5, 4, 5, 12}, 2.5), elfRed);
    canvas.fill(FigurePath::roundedRect({1, 3.5, 6, 2.5}, 1), furWhite);
    canvas.fill(FigurePath::ellipse({1.6, 0, 4.8, 4.4}), skin);
    return canvas.takeImage();
}

ElfRig::ElfRig(double scale)
    : m_root(std::make_unique<Layer>())
{
    const ElfPictures& look = elfPictures(scale);
    layer = m_root.get();
    // x starts at −17, so the anchor halfway across the 34 points falls on x = 0, and the
    // positions below count from between the feet.
    layer->setBounds({-17, 0, width, height});
    layer->setAnchorPoint({0.5, 0});
    legs[0] = &layer->addSublayer(part({10, 17}, {0.4, 0.95}, {-4, 15}, look.leg));
    legs[1] = &layer->addSublayer(part({10, 17}, {0.4, 0.95}, {4, 15}, look.leg));
    body = &layer->addSublayer(part({34, 40}, {0.5, 0}, {0, 13}, look.body));
    arms[0] = &layer->addSublayer(part({8, 17}, {0.5, 0.9}, {-8, 30}, look.arm));
    arms[1] = &layer->addSublayer(part({8, 17}, {0.5, 0.9}, {8, 30}, look.arm));
}

std::unique_ptr<Layer> ElfRig::take()
{
    // Leaves m_root null, so a second call returns null. The public pointers stay usable as long
    // as the new owner keeps the layers alive.
    return std::move(m_root);
}

} // namespace nivola::visitors
