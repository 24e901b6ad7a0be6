#pragma once

#include "game/layer.h"
#include "game/scene/node.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <array>
#include <memory>
#include <vector>

namespace nivola::game {

class GameResources;

// The thirty player avatars from the resources' "avatars" folder ("7.png" for avatar 7, drawn by
// tools/avatar-pictures), read once each; a number outside 0-29 is avatar 0, a missing file a
// blank picture.
class Avatars {
public:
    static constexpr int count = 30;

    explicit Avatars(const GameResources& resources);

    QImage avatarImage(int n);
    // The picture a sprite shows, kept under the number asked for.
    QImage avatarTexture(int n);
    // Five groups, group i holding the numbers j with j mod 5 = i, in order.
    static const std::array<std::vector<int>, 5>& avatarGroups();

private:
    const GameResources& m_resources;
    QHash<int, QImage> m_images;
    QHash<int, QImage> m_textures;
};

// A player's tag: the avatar and the name on a rounded plate, centred on its origin.
std::unique_ptr<Node> nameTag(const QString& name, const QImage& avatar);

} // namespace nivola::game
