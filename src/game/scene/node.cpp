/*
 * Keeps the tree of scene nodes, their running actions and the drawing of sprites, shapes and
 * labels. A parent owns its children; taking one out leaves an empty slot that is closed later,
 * and cancelled actions are likewise flagged first and freed later, so both can be done from
 * inside a running action. Setters store a value and call changed(), and those that compare first
 * stay quiet when nothing differs. Node space has y up while pictures and text run downwards, so
 * the drawing code turns them over and then puts the painter's transform back.
 */
#include "game/scene/node.h"

#include "game/layer.h"
#include "game/scene/scene.h"
#include "game/scene/tint_cache.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <atomic>
#include <cmath>

namespace nivola::game {

namespace {

// Counts up from 1, so 0 is not handed out. The counter is atomic, so nodes made on different
// threads still get different numbers.
std::uint64_t nextSerial()
{
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

} // namespace

Node::Node()
    : m_serial(nextSerial())
{
}

Node::~Node() = default;

void Node::setPosition(QPointF position)
{
    // QPointF compares approximately, so a move too small to count as different is dropped and not
    // stored.
    if (position == m_position)
        return;
    m_position = position;
    changed();
}

void Node::setZPosition(double z)
{
    if (z == m_z)
        return;
    m_z = z;
    changed();
}

void Node::setXScale(double scale)
{
    if (scale == m_xScale)
        return;
    m_xScale = scale;
    changed();
}

void Node::setYScale(double scale)
{
    if (scale == m_yScale)
        return;
    m_yScale = scale;
    changed();
}

void Node::setScale(double scale)
{
    setXScale(scale);
    setYScale(scale);
}

void Node::setZRotation(double radians)
{
    if (radians == m_rotation)
        return;
    m_rotation = radians;
    changed();
}

void Node::setAlpha(double alpha)
{
    if (alpha == m_alpha)
        return;
    m_alpha = alpha;
    changed();
}

void Node::setHidden(bool hidden)
{
    if (hidden == m_hidden)
        return;
    m_hidden = hidden;
    changed();
}

// Takes over the child and ignores null. The place is an index into the list with its empty slots
// counted, so appending is right even while gaps are open.
void Node::adopt(std::unique_ptr<Node> child)
{
    if (!child)
        return;
    child->m_parent = this;
    child->m_place = m_children.size();
    m_children.push_back(std::move(child));
}

// Gives the node to the caller, or null for one without a parent; dropping the result destroys it.
// The slot stays behind empty, so the places of the other children hold and a loop over the list
// is not shifted.
std::unique_ptr<Node> Node::detach()
{
    if (!m_parent)
        return nullptr;
    std::unique_ptr<Node> self = std::move(m_parent->m_children[m_place]);
    ++m_parent->m_gaps;
    m_parent = nullptr;
    return self;
}

// Callers get a list without empty slots. If they remove children while looping over it, emptied
// slots turn up as null, and another call to children() or childNamed on the same node would close
// them and shift the list under the loop.
const std::vector<std::unique_ptr<Node>>& Node::children() const
{
    closeGaps();
    return m_children;
}

void Node::closeGaps() const
{
    if (m_gaps == 0)
        return;
    // Erasing keeps the order of the remaining children but moves them down, so each place is
    // numbered again; detach would otherwise empty the wrong slot.
    std::erase(m_children, nullptr);
    for (std::size_t place = 0; place < m_children.size(); ++place)
        m_children[place]->m_place = place;
    m_gaps = 0;
}

// Flags the runs of the whole branch without freeing them, because one of them may be the very run
// that led here.
void Node::cancelActions()
{
    for (Running& running : m_actions)
        running.run->cancel();
    for (const auto& child : children())
        child->cancelActions();
}

void Node::removeFromParent()
{
    // Looked up first, because the way to the scene leads through the parent that detach cuts off.
    Scene* owner = scene();
    cancelActions();
    std::unique_ptr<Node> self = detach();
    // The scene takes the removed node over, so it is not destroyed here. Without a scene it dies
    // when this method returns, its branch with it. A node that had no parent just loses its
    // actions.
    if (owner && self)
        owner->bury(std::move(self));
}

// Works on the raw list by index: each removal leaves a gap and moves nothing, so the places stay
// right throughout and the gaps are closed once at the end.
void Node::removeAllChildren()
{
    for (std::size_t place = m_children.size(); place-- > 0;) {
        if (m_children[place])
            m_children[place]->removeFromParent();
    }
    closeGaps();
}

// Looks at direct children, not deeper, and returns the first match in order. The node stays owned
// by its parent.
Node* Node::childNamed(const QString& childName) const
{
    for (const auto& child : children()) {
        if (child->name == childName)
            return child.get();
    }
    return nullptr;
}

// The root's scene pointer is the one that counts, so every node of a detached branch answers with
// whatever that branch's own root holds.
Scene* Node::scene() const
{
    const Node* node = this;
    while (node->m_parent)
        node = node->m_parent;
    return node->m_scene;
}

// True at any depth above the node, but false for the node itself.
bool Node::inParent(const Node& ancestor) const
{
    for (const Node* node = m_parent; node; node = node->m_parent) {
        if (node == &ancestor)
            return true;
    }
    return false;
}

// A new action under a key takes the place of the one running there, while those with an empty key
// run side by side. The old run is cancelled and stays in the list, since its block may be what
// called this.
void Node::run(const Action& action, const QString& key)
{
    if (!key.isEmpty()) {
        for (Running& running : m_actions) {
            if (running.key == key && !running.run->cancelled()) {
                running.run->cancel();
                running.key.clear();
            }
        }
    }
    m_actions.push_back({key, std::make_unique<ActionRun>(action, *this)});
}

// An empty key matches the runs started without one and cancels all of them.
void Node::removeAction(const QString& key)
{
    for (Running& running : m_actions) {
        if (running.key == key) {
            running.run->cancel();
            running.key.clear();
        }
    }
}

void Node::removeAllActions()
{
    for (Running& running : m_actions)
        running.run->cancel();
}

// Cancelled and finished runs stay in the list until advanceActions clears it, so finding the key
// is not enough.
bool Node::hasAction(const QString& key) const
{
    return std::any_of(m_actions.begin(), m_actions.end(), [&key](const Running& running) {
        return running.key == key && !running.run->cancelled() && !running.run->finished();
    });
}

void Node::advanceActions(double dt)
{
    // Runs started by a step start with the next frame; runs are only freed here, between steps,
    // so a block that replaces or removes actions never frees the one that called it.
    const std::size_t count = m_actions.size();
    for (std::size_t i = 0; i < count && i < m_actions.size(); ++i) {
        // The run lives on the heap apart from the list. A block that starts another action may
        // make the list grow and move its entries, but this pointer stays good.
        ActionRun* running = m_actions[i].run.get();
        if (!running->cancelled() && !running->finished())
            running->advance(dt);
    }
    std::erase_if(m_actions, [](const Running& r) { return r.run->cancelled() || r.run->finished(); });
}

// Qt puts each new step in front of the earlier ones, so a point is scaled first, then turned,
// then moved. With an x scale of 2, a quarter turn and a position of (10, 0), the point (1, 0)
// goes to (2, 0), (0, 2) and finally (10, 2).
QTransform Node::localTransform() const
{
    QTransform transform;
    transform.translate(m_position.x(), m_position.y());
    if (m_rotation != 0)
        transform.rotateRadians(m_rotation);
    transform.scale(m_xScale, m_yScale);
    return transform;
}

QTransform Node::sceneTransform() const
{
    QTransform transform = localTransform();
    // Stops short of the root, so for a node below it the result is in the root's own coordinates,
    // without the root's position or scale.
    for (const Node* node = m_parent; node && node->m_parent; node = node->m_parent)
        transform *= node->localTransform();
    return transform;
}

namespace {

// Whether every pixel of the picture's outer ring is fully clear.
bool clearEdge(const QImage& picture)
{
    if (picture.isNull())
        return false;
    const int w = picture.width();
    const int h = picture.height();
    // In these two formats a pixel is one 32-bit value whose alpha can be read straight from the
    // row; other formats take the slower pixelColor.
    const bool packed
        = picture.format() == QImage::Format_ARGB32_Premultiplied || picture.format() == QImage::Format_ARGB32;
    const auto clear = [&](int x, int y) {
        return packed ? qAlpha(reinterpret_cast<const QRgb*>(picture.constScanLine(y))[x]) == 0
                      : picture.pixelColor(x, y).alpha() == 0;
    };
    for (int x = 0; x < w; ++x) {
        if (!clear(x, 0) || !clear(x, h - 1))
            return false;
    }
    // The corners were covered by the rows above. A picture of 4 by 3 is settled with 8 reads
    // there and 2 here.
    for (int y = 1; y < h - 1; ++y) {
        if (!clear(0, y) || !clear(w - 1, y))
            return false;
    }
    return true;
}

// Whether the transform takes each pixel onto a whole device pixel, unscaled, maybe mirrored.
bool onWholePixels(const QTransform& transform)
{
    constexpr double near = 1e-9;
    const auto whole = [](double value) { return std::abs(value - std::round(value)) < near; };
    // The type test rules out turning and shearing, so the two diagonal values alone give the
    // scale; minus 1 is a mirrored axis.
    return transform.type() <= QTransform::TxScale && std::abs(std::abs(transform.m11()) - 1) < near
        && std::abs(std::abs(transform.m22()) - 1) < near && whole(transform.dx()) && whole(transform.dy());
}

} // namespace

// The later members read m_picture, as the argument has been moved from by then, so m_picture must
// be declared before them. The size is in points: 64 pixels at 2 per point make 32.
SpriteNode::SpriteNode(QImage picture, double pixelsPerPoint)
    : m_picture(std::move(picture))
    , m_clearEdge(clearEdge(m_picture))
    , m_size(m_picture.width() / pixelsPerPoint, m_picture.height() / pixelsPerPoint)
{
}

// Leaves the picture null, which draw takes as the sign to fill the rectangle with the brush.
SpriteNode::SpriteNode(QColor color, QSizeF size)
    : m_size(size)
    , m_color(color)
    , m_brush(color)
{
}

void SpriteNode::setPicture(QImage picture)
{
    // Copies that share their pixels have the same key and count as unchanged; equal pixels held
    // separately count as new. The node's size is kept, so a picture of other dimensions is
    // stretched to it.
    if (picture.cacheKey() == m_picture.cacheKey())
        return;
    m_picture = std::move(picture);
    m_clearEdge = clearEdge(m_picture);
    changed();
}

void SpriteNode::setSize(QSizeF size)
{
    if (size == m_size)
        return;
    m_size = size;
    changed();
}

void SpriteNode::setAnchor(QPointF anchor)
{
    if (anchor == m_anchor)
        return;
    m_anchor = anchor;
    changed();
}

void SpriteNode::setColor(QColor color)
{
    if (color == m_color)
        return;
    m_color = color;
    m_brush = QBrush(color);
    changed();
}

void SpriteNode::setColorBlendFactor(double factor)
{
    if (factor == m_blend)
        return;
    m_blend = factor;
    changed();
}

// The part is in picture pixels, counted from the top row. No value means the whole picture; an
// empty rectangle means that nothing of it is drawn.
void SpriteNode::setOpaquePart(std::optional<QRect> pixels)
{
    if (pixels == m_opaque)
        return;
    m_opaque = pixels;
    changed();
}

// Needs m_opaque to hold a value. In a picture of 10 by 10, a part at (0, 2) of 4 by 4 grows to
// start at (-1, 1) with 6 by 6, and is then clipped to (0, 1) with 5 by 6.
QRect SpriteNode::drawnPart() const
{
    // A clear pixel around the part lets its edges blend as the whole picture's would.
    return m_opaque->isEmpty() ? QRect() : m_opaque->adjusted(-1, -1, 1, 1) & m_picture.rect();
}

// The anchor is the fraction of the size that lies on the node's origin: at 0.5, a width of 40
// starts at -20.
QRectF SpriteNode::wholeRect() const
{
    return {-m_anchor.x() * m_size.width(), -m_anchor.y() * m_size.height(), m_size.width(), m_size.height()};
}

QRectF SpriteNode::contentRect() const
{
    const QRectF whole = wholeRect();
    if (!m_opaque || m_picture.isNull())
        return whole;
    const QRect part = drawnPart();
    if (part.isEmpty())
        return {};
    // Picture rows run down from the top; node space has y up.
    const double sx = whole.width() / m_picture.width();
    const double sy = whole.height() / m_picture.height();
    // bottom() is the largest y, which is the upper edge here. With 20 rows over 10 points from y
    // = 0, a part at row 4 that is 6 high covers y from 5 to 8.
    return {whole.left() + part.x() * sx, whole.bottom() - (part.y() + part.height()) * sy, part.width() * sx,
        part.height() * sy};
}

// Maps picture pixels to node space with the rows turned over, then on to the device. Picture and
// size must not be empty, which its callers test first.
QTransform SpriteNode::pictureToDevice(const QTransform& toDevice) const
{
    const QRectF rect = wholeRect();
    return QTransform(
               rect.width() / m_picture.width(), 0, 0, -rect.height() / m_picture.height(), rect.left(), rect.bottom())
        * toDevice;
}

// Asks whether the picture lacks a clear pixel next to what is drawn. A marked part needs the ring
// when it touches the picture's border, as the extra pixel then falls outside.
bool SpriteNode::needsRing() const
{
    if (m_opaque)
        return !m_picture.rect().contains(m_opaque->adjusted(-1, -1, 1, 1));
    return !m_clearEdge;
}

bool SpriteNode::ringed(const QTransform& pictureToDevice) const
{
    // The device pixels a picture pixel spans along each of its axes.
    constexpr double near = 1.0 / 16;
    // The lengths of the axes are compared, so turning does not matter; scales from 15/16 to 17/16
    // count as about one to one.
    const auto about = [](double value) { return std::abs(value - 1) <= near; };
    return needsRing() && about(std::hypot(pictureToDevice.m11(), pictureToDevice.m12()))
        && about(std::hypot(pictureToDevice.m21(), pictureToDevice.m22()));
}

// The ring and antialiasing are alternatives: an edge that needs help gets antialiasing when the
// scale rules the ring out.
bool SpriteNode::antialiased(const QTransform& toDevice) const
{
    if (m_picture.isNull() || wholeRect().isEmpty())
        return true;
    return needsRing() && !ringed(pictureToDevice(toDevice));
}

void SpriteNode::draw(QPainter& painter, TintCache& tints) const
{
    const QRectF rect = wholeRect();
    if (rect.isEmpty())
        return;
    if (m_picture.isNull()) {
        painter.fillRect(rect, m_brush);
        return;
    }
    // Pictures are stored top row first; node space has y up.
    const QTransform base = painter.transform();
    const QImage picture = tints.tinted(m_picture, m_color, m_blend);
    const QRect part = m_opaque ? drawnPart() : m_picture.rect();
    if (part.isEmpty())
        return;
    const double sx = rect.width() / m_picture.width();
    const double sy = rect.height() / m_picture.height();
    const QTransform toDevice = pictureToDevice(base);
    if (onWholePixels(toDevice)) {
        // A pixel of the picture on a whole pixel of the device, maybe mirrored: Qt's raster
        // engine would sample a mirrored picture smoothly, five times slower than copying it, to
        // the same pixels.
        const bool flipX = toDevice.m11() < 0;
        const bool flipY = toDevice.m22() < 0;
        const QImage& shown = flipX || flipY ? tints.mirrored(picture, flipX, flipY) : picture;
        // A mirrored picture holds the part at the opposite end. In a width of 10, columns 2 to 4
        // become 5 to 7: right() is the last column itself, so 10 - 4 - 1 gives 5.
        const QRect from(flipX ? m_picture.width() - part.right() - 1 : part.x(),
            flipY ? m_picture.height() - part.bottom() - 1 : part.y(), part.width(), part.height());
        // The target is already in device pixels, so the painter must not transform it again.
        painter.setTransform(QTransform());
        painter.drawImage(toDevice.mapRect(QRectF(part)).topLeft().toPoint(), shown, from);
        painter.setTransform(base);
        return;
    }
    const int ring = ringed(toDevice) ? ringWidth : 0;
    const QImage& source = ring > 0 ? tints.ringed(picture, ring) : picture;
    // The ring shifts the picture's pixels by its own width, and the part shifts with them. The
    // extra pixel may then lie in the ring, so the clip is against the larger source.
    const QRect from
        = m_opaque ? m_opaque->adjusted(-1, -1, 1, 1).translated(ring, ring) & source.rect() : source.rect();
    painter.setTransform(QTransform(1, 0, 0, -1, rect.left(), rect.bottom()) * base);
    // Taking the ring off again puts the picture's first pixel on the rectangle's corner and the
    // ring outside it; otherwise the sprite would move when the ring comes into use.
    painter.drawImage(QRectF((from.x() - ring) * sx, (from.y() - ring) * sy, from.width() * sx, from.height() * sy),
        source, QRectF(from));
    painter.setTransform(base);
}

ShapeNode::ShapeNode(const QPainterPath& path)
    : m_path(path)
{
    makeTools();
}

// Keeps pen and brush ready for draw, so each setter of a colour or width must call this. Qt draws
// a pen of width 0 as a thin line, hence the explicit switch to no pen.
void ShapeNode::makeTools()
{
    m_pen = m_stroke.alpha() > 0 && m_lineWidth > 0 ? QPen(m_stroke, m_lineWidth) : QPen(Qt::NoPen);
    m_brush = m_fill.alpha() > 0 ? QBrush(m_fill) : QBrush(Qt::NoBrush);
}

std::unique_ptr<ShapeNode> ShapeNode::roundedRect(QRectF rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return std::make_unique<ShapeNode>(path);
}

// Counts as a change even when the new path equals the old one.
void ShapeNode::setPath(QPainterPath path)
{
    m_path = std::move(path);
    changed();
}

void ShapeNode::setFillColor(QColor color)
{
    if (color == m_fill)
        return;
    m_fill = color;
    makeTools();
    changed();
}

void ShapeNode::setStrokeColor(QColor color)
{
    if (color == m_stroke)
        return;
    m_stroke = color;
    makeTools();
    changed();
}

void ShapeNode::setLineWidth(double width)
{
    if (width == m_lineWidth)
        return;
    m_lineWidth = width;
    makeTools();
    changed();
}

QRectF ShapeNode::contentRect() const
{
    const double half = m_stroke.alpha() > 0 ? m_lineWidth / 2 : 0;
    return m_path.boundingRect().adjusted(-half, -half, half, half);
}

void ShapeNode::draw(QPainter& painter, TintCache&) const
{
    painter.setPen(m_pen);
    painter.setBrush(m_brush);
    painter.drawPath(m_path);
}

// The size is set in pixels, so the screen's resolution does not alter it. Sizes round to whole
// numbers and stay at 1 or more, as Qt refuses 0: 0.4 becomes 1.
QFont sceneFont(double points, QFont::Weight weight)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(std::max(1, int(std::lround(points))));
    font.setWeight(weight);
    return font;
}

LabelNode::LabelNode(QString text, const QFont& font)
    : m_text(std::move(text))
    , m_font(font)
    , m_pen(m_color)
{
}

void LabelNode::setText(QString text)
{
    if (text == m_text)
        return;
    m_text = std::move(text);
    m_frame.reset();
    changed();
}

void LabelNode::setFont(QFont font)
{
    m_font = std::move(font);
    m_frame.reset();
    changed();
}

// Colour does not affect the measured frame, which is therefore kept, unlike in the other setters
// here.
void LabelNode::setFontColor(QColor color)
{
    if (color == m_color)
        return;
    m_color = color;
    m_pen = QPen(color);
    changed();
}

void LabelNode::setHorizontal(Horizontal alignment)
{
    // Alignment is part of the cached frame, so the frame has to be measured again.
    m_horizontal = alignment;
    m_frame.reset();
    changed();
}

void LabelNode::setVertical(Vertical alignment)
{
    m_vertical = alignment;
    m_frame.reset();
    changed();
}

QRectF LabelNode::frame() const
{
    // Asked for every frame the scene is drawn: the text is measured once per change.
    if (!m_frame)
        m_frame = measure();
    return *m_frame;
}

// The box is in node space and spans the font's full ascent and descent, so its height does not
// depend on the letters. With an ascent of 12 and a descent of 4, center puts the baseline at -4
// and the box from -8 to 8; top gives -16 to 0 and bottom 0 to 16.
QRectF LabelNode::measure() const
{
    const QFontMetricsF metrics(m_font);
    const double width = metrics.horizontalAdvance(m_text);
    const double ascent = metrics.ascent();
    const double descent = metrics.descent();
    double left = 0;
    if (m_horizontal == Horizontal::center)
        left = -width / 2;
    else if (m_horizontal == Horizontal::right)
        left = -width;
    double baseline = 0; // y of the baseline, y up
    switch (m_vertical) {
    case Vertical::baseline:
        break;
    case Vertical::center:
        baseline = (descent - ascent) / 2;
        break;
    case Vertical::top:
        baseline = -ascent;
        break;
    case Vertical::bottom:
        baseline = descent;
        break;
    }
    return {left, baseline - descent, width, ascent + descent};
}

void LabelNode::draw(QPainter& painter, TintCache&) const
{
    if (m_text.isEmpty())
        return;
    const QRectF box = frame();
    const QTransform base = painter.transform();
    // Turns y over so the letters stand upright, with the origin on the baseline. top() is the
    // smallest y, the lower edge here, so adding the descent leads up to the baseline: -8 + 4 = -4
    // in the centred case.
    painter.setTransform(QTransform(1, 0, 0, -1, box.left(), box.top() + QFontMetricsF(m_font).descent()) * base);
    painter.setFont(m_font);
    painter.setPen(m_pen);
    painter.drawText(QPointF(0, 0), m_text);
    painter.setTransform(base);
}

void CropNode::setMask(QPainterPath mask)
{
    m_mask = std::move(mask);
    changed();
}

} // namespace nivola::game
