#pragma once

#include "game/layer.h"
#include "game/scene/action.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace nivola::game {

class Scene;
class TintCache;

// A node of the game's retained drawing tree, in points with y up. A parent owns its children;
// the draw order is the z position summed along the tree, ties in tree order.
class Node {
public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    QPointF position() const { return m_position; }
    void setPosition(QPointF position);
    double zPosition() const { return m_z; }
    void setZPosition(double z);
    double xScale() const { return m_xScale; }
    double yScale() const { return m_yScale; }
    void setXScale(double scale);
    void setYScale(double scale);
    void setScale(double scale);
    double zRotation() const { return m_rotation; } // radians, anticlockwise
    void setZRotation(double radians);
    double alpha() const { return m_alpha; }
    void setAlpha(double alpha);
    bool hidden() const { return m_hidden; }
    void setHidden(bool hidden);
    // Its actions, and those of its subtree, stand still.
    bool paused() const { return m_paused; }
    void setPaused(bool paused) { m_paused = paused; }
    QString name;

    // Adds a child at the end; returns it.
    template <typename T>
    T* addChild(std::unique_ptr<T> child)
    {
        T* raw = child.get();
        adopt(std::move(child));
        return raw;
    }
    // Takes the node out of its parent, ending its actions and its subtree's. Inside a scene it
    // lives on until the scene's frame is over, so a running step never meets a freed node.
    void removeFromParent();
    void removeAllChildren();
    Node* parent() const { return m_parent; }
    // In tree order; taking a child out leaves its place empty until they are next asked for,
    // so that taking many out one by one costs no more than reading them once.
    const std::vector<std::unique_ptr<Node>>& children() const;
    Node* childNamed(const QString& childName) const;
    Scene* scene() const;
    bool inParent(const Node& ancestor) const;

    // Runs the action under the key, replacing an action running under it; an empty key never
    // replaces.
    void run(const Action& action, const QString& key = {});
    void removeAction(const QString& key);
    void removeAllActions();
    bool hasActions() const { return !m_actions.empty(); }
    bool hasAction(const QString& key) const;

    // Node space (y up) to its parent's.
    QTransform localTransform() const;
    // Node space to the scene's.
    QTransform sceneTransform() const;
    // What the node itself draws, in its own space; empty for a plain node.
    virtual QRectF contentRect() const { return {}; }
    // Draws the node's own content in node space (y up), leaving the painter's transform, render
    // hints, opacity and clip as they were; it sets the pen, brush and font it needs.
    virtual void draw(QPainter&, TintCache&) const { }
    // Whether its edges need antialiasing under the transform from node space to the device's
    // pixels; the renderer sets the painter's hint.
    virtual bool antialiased(const QTransform& /*toDevice*/) const { return true; }
    // Counts every change that alters what the node draws.
    std::uint64_t version() const { return m_version; }
    std::uint64_t serial() const { return m_serial; }

    // Lets the actions run dt seconds; the scene calls it.
    void advanceActions(double dt);

protected:
    void changed() { ++m_version; }

private:
    friend class Scene;
    void adopt(std::unique_ptr<Node> child);
    // Takes the node out of its parent in constant time.
    std::unique_ptr<Node> detach();
    void cancelActions();
    // Closes up the places children were taken out of.
    void closeGaps() const;

    struct Running {
        QString key;
        std::unique_ptr<ActionRun> run;
    };

    QPointF m_position;
    double m_z = 0;
    double m_xScale = 1;
    double m_yScale = 1;
    double m_rotation = 0;
    double m_alpha = 1;
    bool m_hidden = false;
    bool m_paused = false;
    Node* m_parent = nullptr;
    std::size_t m_place = 0; // in the parent's children
    Scene* m_scene = nullptr; // set on the root only
    mutable std::vector<std::unique_ptr<Node>> m_children; // empty places where children were taken out
    mutable std::size_t m_gaps = 0;
    std::vector<Running> m_actions;
    std::uint64_t m_version = 0;
    std::uint64_t m_serial;
};

// A picture (or a plain rectangle of its colour without one), blended towards its colour.
class SpriteNode : public Node {
public:
    SpriteNode() = default;
    // The picture at its size in points for `pixelsPerPoint`.
    explicit SpriteNode(QImage picture, double pixelsPerPoint = 2);
    SpriteNode(QColor color, QSizeF size);

    const QImage& picture() const { return m_picture; }
    void setPicture(QImage picture);
    QSizeF size() const { return m_size; }
    void setSize(QSizeF size);
    QPointF anchor() const { return m_anchor; }
    void setAnchor(QPointF anchor);
    QColor color() const { return m_color; }
    void setColor(QColor color);
    double colorBlendFactor() const { return m_blend; }
    void setColorBlendFactor(double factor);
    // The part of the picture, in its pixels, outside which it is known to be clear: only that
    // part is drawn and repainted. The size and anchor still describe the whole picture.
    void setOpaquePart(std::optional<QRect> pixels);
    std::optional<QRect> opaquePart() const { return m_opaque; }

    QRectF contentRect() const override;
    void draw(QPainter& painter, TintCache& tints) const override;
    // A picture with clear pixels all round its drawn part carries its soft edges in them: an
    // antialiased outline of the rectangle would only cost time, several times the picture's own
    // drawing when it is turned or scaled. One that lacks them, drawn about a device pixel a
    // pixel, is drawn from a copy in a ring of clear pixels, whose edges blend within a few
    // levels of the outline's. Plain rectangles keep their outline.
    bool antialiased(const QTransform& toDevice) const override;

private:
    static constexpr int ringWidth = 1; // clear pixels added round a picture that lacks them

    QRectF wholeRect() const;
    QRect drawnPart() const;
    // The transform from the picture's pixels (rows down) to the device's, given node space's.
    QTransform pictureToDevice(const QTransform& toDevice) const;
    // Whether the drawn part reaches the picture's edge, or its edge pixels are not all clear.
    bool needsRing() const;
    // Whether a ring of clear pixels stands in for the outline: away from about a device pixel a
    // pixel the two blend the edge over different widths.
    bool ringed(const QTransform& pictureToDevice) const;

    QImage m_picture;
    bool m_clearEdge = false; // every pixel of the picture's outer ring is clear
    std::optional<QRect> m_opaque;
    QSizeF m_size;
    QPointF m_anchor{0.5, 0.5};
    QColor m_color = Qt::white;
    QBrush m_brush{Qt::white}; // of m_color, made when it changes rather than at each paint
    double m_blend = 0;
};

class ShapeNode : public Node {
public:
    explicit ShapeNode(const QPainterPath& path = {});
    static std::unique_ptr<ShapeNode> roundedRect(QRectF rect, double radius);

    const QPainterPath& path() const { return m_path; }
    void setPath(QPainterPath path);
    void setFillColor(QColor color);
    void setStrokeColor(QColor color);
    void setLineWidth(double width);
    QColor fillColor() const { return m_fill; }
    QColor strokeColor() const { return m_stroke; }
    double lineWidth() const { return m_lineWidth; }

    QRectF contentRect() const override;
    void draw(QPainter& painter, TintCache& tints) const override;

private:
    // The pen and brush of the colours and width, made when they change rather than at each paint.
    void makeTools();

    QPainterPath m_path;
    QColor m_fill = Qt::transparent;
    QColor m_stroke = Qt::white;
    double m_lineWidth = 1;
    QPen m_pen;
    QBrush m_brush;
};

// The program's plain font (Linux has no rounded design of it) at a size in the scene's points,
// a pixel a point as everywhere in the program's windows, so texts keep their size whatever the
// screen's dots per inch.
QFont sceneFont(double points, QFont::Weight weight = QFont::Normal);

// Plain text on one line.
class LabelNode : public Node {
public:
    enum class Horizontal { left, center, right };
    enum class Vertical { baseline, center, top, bottom };

    explicit LabelNode(QString text = {}, const QFont& font = {});

    const QString& text() const { return m_text; }
    void setText(QString text);
    const QFont& font() const { return m_font; }
    void setFont(QFont font);
    void setFontColor(QColor color);
    QColor fontColor() const { return m_color; }
    void setHorizontal(Horizontal alignment);
    void setVertical(Vertical alignment);
    // The text's box in node space, from the font's metrics.
    QRectF frame() const;

    QRectF contentRect() const override { return frame(); }
    void draw(QPainter& painter, TintCache& tints) const override;

private:
    QRectF measure() const;

    QString m_text;
    QFont m_font;
    mutable std::optional<QRectF> m_frame;
    QColor m_color = Qt::white;
    QPen m_pen; // of m_color
    Horizontal m_horizontal = Horizontal::center;
    Vertical m_vertical = Vertical::baseline;
};

// Its subtree draws only inside the mask.
class CropNode : public Node {
public:
    const QPainterPath& mask() const { return m_mask; }
    void setMask(QPainterPath mask);

private:
    QPainterPath m_mask;
};

} // namespace nivola::game
