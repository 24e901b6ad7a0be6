#include "trees/tree_view.h"

#include "kit/figure/canvas.h"
#include "kit/figure/inked_pixels.h"
#include "kit/figure/layer.h"
#include "trees/layer.h"
#include "trees/tree_art.h"

#include <QPainter>
#include <cmath>
#include <functional>

namespace nivola::trees {

namespace {

// How far, in points, the part that takes the pointer reaches past the drawn tree.
constexpr double reach = 12;

// Draws one picture of the tree on a canvas of `size` points at `scale` and hands it to
// `layer`, cut down to what it draws on (so that a blink repaints only the lights): the layer
// stands where that part lies on the canvas. A size or scale that makes no picture, or a
// picture with nothing on it, leaves the layer empty.
void render(TreePicture& layer, QSizeF size, double scale, const std::function<void(Canvas&)>& draw)
{
    const double width = std::ceil(size.width() * scale);
    const double height = std::ceil(size.height() * scale);
    QRect inked;
    QImage picture;
    if (std::isfinite(scale) && width >= 1 && height >= 1 && width * height < double(1 << 28)) {
        Canvas canvas(size, scale);
        draw(canvas);
        picture = canvas.takeImage();
        inked = inkedPixels(picture);
    }
    if (inked.isEmpty()) {
        layer.setPicture({}, {});
        return;
    }
    QImage part = picture.copy(inked);
    part.setDevicePixelRatio(scale);
    // Rows run down from the top; the layer's points run up from the bottom.
    layer.setPicture(part,
        QRectF(inked.left() / scale, (picture.height() - 1 - inked.bottom()) / scale, inked.width() / scale,
            inked.height() / scale));
}

// `layers`' pictures laid over each other, back to front, on one picture over `frame`.
QImage flatten(const std::vector<const TreePicture*>& layers, const QRectF& frame, double scale)
{
    QImage flat(int(std::lround(frame.width() * scale)), int(std::lround(frame.height() * scale)),
        QImage::Format_ARGB32_Premultiplied);
    flat.setDevicePixelRatio(scale);
    flat.fill(Qt::transparent);
    QPainter painter(&flat);
    for (const TreePicture* layer : layers) {
        const QRectF at = layer->frame();
        // Rows run down from the top of the frame; frames lie on whole pixels.
        painter.drawImage(QPointF(at.x() - frame.x(), frame.bottom() - at.bottom()), layer->picture());
    }
    return flat;
}

// Where `shape` with `topper` takes the pointer once the pointer is on it, in the tree's points:
// the trunk, the tiers, the ornaments under the bottom hem and the topper, with a margin.
QPainterPath hitArea(const TreeShape& shape, std::optional<TreeTopper> topper)
{
    QPainterPath above;
    for (const TreeShape::Tier& tier : shape.tiers) {
        const QPolygonF outline{{-tier.half - reach, tier.hem - reach}, {tier.half + reach, tier.hem - reach},
            {tier.half + reach, tier.hem}, {reach, tier.apex}, {reach, tier.apex + reach}, {-reach, tier.apex + reach},
            {-reach, tier.apex}, {-tier.half - reach, tier.hem}};
        QPainterPath tierArea;
        tierArea.addPolygon(outline);
        tierArea.closeSubpath();
        above = above.united(tierArea);
    }
    if (topper) {
        const double s = TreeShape::topperSize(shape.level);
        QPainterPath top;
        top.addRect(QRectF(-1.4 * s - reach, shape.height - reach, 2 * (1.4 * s + reach), 2 * s + 2 * reach));
        above = above.united(top);
    }
    // Low down only the trunk and the ornaments under the bottom hem count.
    const double wide = 2 * (shape.half + TreeShape::topperSize(shape.level)) + 4 * reach;
    QPainterPath band;
    band.addRect(QRectF(-wide, -reach, 2 * wide, shape.trunkTop + reach));
    QPainterPath trunk;
    trunk.addRect(QRectF(-shape.trunkHalf - reach, -reach, 2 * (shape.trunkHalf + reach), shape.trunkTop + reach));
    const double hung = std::max(shape.trunkTop - 2 * TreeShape::ornamentSize(shape.level), -reach);
    QPainterPath ornaments;
    ornaments.addRect(QRectF(-shape.half, hung, 2 * shape.half, shape.trunkTop - hung));
    return above.subtracted(band).united(trunk).united(ornaments);
}

} // namespace

TreeView::TreeView()
{
    m_rig = &m_layers.root().addSublayer(std::make_unique<Layer>());
    m_green = &m_rig->addSublayer(std::make_unique<TreePicture>());
    m_decor = &m_rig->addSublayer(std::make_unique<TreePicture>());
    for (TreePicture*& lit : m_lit)
        lit = &m_rig->addSublayer(std::make_unique<TreePicture>());
    m_flat.decor = m_decor;
    m_green->drawWhileMoving(m_flat);
}

void TreeView::show(const TreeShape& shape, std::optional<TreeTopper> topper, const TreeTrims& trims, double scale)
{
    const QRectF canvas(QPointF(0, 0), size);
    m_layers.root().setBounds(canvas);
    m_rig->setTransform(QTransform());
    m_rig->setAnchorPoint(
        QPointF(size.width() > 0 ? base.x() / size.width() : 0, size.height() > 0 ? base.y() / size.height() : 0));
    m_rig->setBounds(canvas);
    m_rig->setPosition(base);

    const auto& tiers = shape.tiers;
    render(*m_green, size, scale,
        [&](Canvas& c) { TreeArt::drawTree(c, tiers, shape.height, shape.half, shape.trunkTop, shape.trunkHalf); });
    render(*m_decor, size, scale,
        [&](Canvas& c) { TreeArt::drawTrims(c, topper, trims, shape.level, tiers, shape.height, shape.half); });
    const bool lit = trims.contains(TreeTrim::lights);
    for (int group = 0; group < 2; ++group) {
        render(*m_lit[std::size_t(group)], lit ? size : QSizeF(), scale,
            [&](Canvas& c) { TreeArt::drawGlow(c, group, shape.level, tiers, shape.height, shape.half); });
    }
    flattenPictures(scale);
    m_outline = hitArea(shape, topper);
}

void TreeView::flattenPictures(double scale)
{
    QRectF frame;
    for (const TreePicture* layer : {m_green, m_decor, m_lit[0], m_lit[1]})
        frame |= layer->frame();
    m_flat.frame = frame;
    m_flat.lit = {};
    m_flat.unlit = {};
    if (frame.isEmpty())
        return;
    if (m_lit[0]->picture().isNull() && m_lit[1]->picture().isNull()) {
        m_flat.unlit = flatten({m_green, m_decor}, frame, scale);
        return;
    }
    for (std::size_t group = 0; group < 2; ++group)
        m_flat.lit[group] = flatten({m_green, m_decor, m_lit[group]}, frame, scale);
}

void TreeView::blink(int group)
{
    m_flat.shown = group;
    m_lit[0]->setHidden(group != 0);
    m_lit[1]->setHidden(group != 1);
}

QTransform TreeView::rigTransform(double tilt, double scale)
{
    return QTransform().rotateRadians(tilt).scale(scale, scale);
}

QPainterPath TreeView::outline() const
{
    // From the tree's points (origin at the foot) through the rig to the canvas.
    return (m_rig->transform() * QTransform::fromTranslate(m_rig->position().x(), m_rig->position().y()))
        .map(m_outline);
}

} // namespace nivola::trees
