#include "game/scene/scene.h"

#include "game/layer.h"

namespace nivola::game {

Scene::Scene(QSizeF size)
    : m_size(size)
{
    m_scene = this;
}

Scene::~Scene()
{
    m_buried.clear();
}

void Scene::setSize(QSizeF size)
{
    if (size == m_size)
        return;
    m_size = size;
    changed();
}

void Scene::setBackground(QColor color)
{
    if (color == m_background)
        return;
    m_background = color;
    changed();
}

void Scene::update(double time)
{
    const double dt = m_lastTime ? time - *m_lastTime : 0;
    m_lastTime = time;
    if (dt > 0)
        advance(dt);
}

void Scene::bury(std::unique_ptr<Node> node)
{
    if (!node)
        return;
    if (m_advancing)
        m_buried.push_back(std::move(node));
    // Outside a frame nothing can still be stepping it, so it goes at once.
}

void Scene::collect(Node& node, bool paused)
{
    const bool stands = paused || node.paused();
    if (!stands && node.hasActions())
        m_order.push_back(&node);
    for (const auto& child : node.children())
        collect(*child, stands);
}

void Scene::advance(double dt)
{
    if (m_scenePaused || m_advancing)
        return;
    m_advancing = true;
    m_order.clear();
    collect(*this, false);
    for (Node* node : m_order) {
        // Nodes removed by an earlier step are buried, still alive, and step no more.
        if (node->scene() == this)
            node->advanceActions(dt);
    }
    m_advancing = false;
    m_buried.clear();
}

} // namespace nivola::game
