#pragma once

#include "game/layer.h"
#include "game/scene/node.h"

#include <QColor>
#include <QSizeF>
#include <memory>
#include <optional>
#include <vector>

namespace nivola::game {

// The root of a drawing tree: its size in points, its background and the clock its actions run
// on. Paused, its actions stand still.
class Scene : public Node {
public:
    explicit Scene(QSizeF size);
    ~Scene() override;

    QSizeF size() const { return m_size; }
    void setSize(QSizeF size);
    QColor background() const { return m_background; }
    void setBackground(QColor color);
    bool scenePaused() const { return m_scenePaused; }
    void setScenePaused(bool paused) { m_scenePaused = paused; }

    // The clock's time: actions advance by the time since the last call (none the first time).
    void update(double time);
    // Lets dt seconds of the scene's clock pass for every action in the tree.
    void advance(double dt);

    // Keeps a node taken out of the tree alive until the frame is over.
    void bury(std::unique_ptr<Node> node);

private:
    void collect(Node& node, bool paused);

    QSizeF m_size;
    QColor m_background = Qt::transparent;
    bool m_scenePaused = false;
    std::optional<double> m_lastTime;
    std::vector<Node*> m_order; // reused each frame
    std::vector<std::unique_ptr<Node>> m_buried;
    bool m_advancing = false;
};

} // namespace nivola::game
