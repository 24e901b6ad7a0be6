/*
 * Supplies avatar pictures by number and builds the name tag that shows one. Pictures are loaded
 * on first request and then served from memory, with a blank standing in for one that cannot be
 * loaded. The resources are held by reference and must outlive the avatars.
 */
#include "game/avatars.h"

#include "game/game_button.h"
#include "game/game_resources.h"
#include "game/layer.h"

namespace nivola::game {

namespace {

constexpr int blankPixels = 128; // 64 points at 2 pixels a point

} // namespace

Avatars::Avatars(const GameResources& resources)
    : m_resources(resources)
{
}

QImage Avatars::avatarImage(int n)
{
    // Both -1 and 30 fall back to key 0 and share its cached picture.
    const int key = n >= 0 && n < count ? n : 0;
    if (const auto found = m_images.constFind(key); found != m_images.cend())
        return *found;
    QImage picture;
    if (const auto path = m_resources.path(QStringLiteral("avatars"), QString::number(key) + QStringLiteral(".png")))
        picture = QImage(*path);
    if (picture.isNull()) {
        picture = QImage(blankPixels, blankPixels, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
    }
    // The blank is cached too, so a missing file is not looked up again.
    m_images.insert(key, picture);
    return picture;
}

QImage Avatars::avatarTexture(int n)
{
    if (const auto found = m_textures.constFind(n); found != m_textures.cend())
        return *found;
    QImage picture = avatarImage(n);
    // Kept under the unclamped number: 30 gets its own entry here, though its picture is that of
    // avatar 0.
    m_textures.insert(n, picture);
    return picture;
}

const std::array<std::vector<int>, 5>& Avatars::avatarGroups()
{
    // Built once, on the first call. Group 2, for example, holds 2, 7, 12, 17, 22 and 27.
    static const std::array<std::vector<int>, 5> groups = [] {
        std::array<std::vector<int>, 5> made;
        for (int j = 0; j < count; ++j)
            made[std::size_t(j % 5)].push_back(j);
        return made;
    }();
    return groups;
}

std::unique_ptr<Node> nameTag(const QString& name, const QImage& avatar)
{
    auto label = std::make_unique<LabelNode>(name, sceneFont(12, QFont::Black));
    label->setHorizontal(LabelNode::Horizontal::left);
    label->setVertical(LabelNode::Vertical::center);
    label->setFontColor(Qt::white);
    // The label is measured first because the plate's width follows it: 36 points on its left for
    // the picture and 10 on its right. A label 54 wide gives a plate from -50 to 50, with the text
    // from -14 to 40 and the picture from -48 to -22.
    const double width = label->frame().width() + 46;
    label->setPosition({-width / 2 + 36, 0});

    auto tag = std::make_unique<Node>();
    auto back = ShapeNode::roundedRect({-width / 2, -15, width, 30}, 15);
    back->setFillColor(gamePanelColor());
    back->setStrokeColor(QColor::fromRgbF(1, 1, 1, 0.22F));
    tag->addChild(std::move(back));
    auto picture = std::make_unique<SpriteNode>(avatar);
    picture->setSize({26, 26});
    picture->setPosition({-width / 2 + 15, 0});
    tag->addChild(std::move(picture));
    tag->addChild(std::move(label));
    return tag;
}

} // namespace nivola::game
