/*
 * Checks how a game button lays out its title, icon and note for its size, and how the hover,
 * enabled and lit states show on its back. Layout is read straight from the child nodes without a
 * scene; only the glow needs one, because its action moves when the scene's time is advanced.
 * Positions are relative to the button's centre.
 */
#include "game/game_button.h"
#include "game/scene/scene.h"

#include "game/layer.h"

#include <gtest/gtest.h>

namespace nivola::game {
namespace {

using namespace Qt::StringLiterals;

GameButton::Look look(QSizeF size, bool stacked = false, const QImage& icon = {})
{
    GameButton::Look look;
    look.size = size;
    look.stacked = stacked;
    look.icon = icon;
    return look;
}

QImage wideIcon()
{
    QImage picture(80, 40, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    return picture;
}

TEST(GameButton, LongTitlesShrinkToTheirRoom)
{
    GameButton stacked(look({66, 60}, true), [] {});
    const QString longTitle = u"A title far too long for any button"_s;
    stacked.setTitle(longTitle, 13);
    // The scaled width must be 54, the 66 of the button less 12.
    EXPECT_NEAR(stacked.title()->frame().width() * stacked.title()->xScale(), 54, 1e-6);
    EXPECT_EQ(stacked.title()->position(), QPointF(0, -30 + 10));

    QImage icon(26, 20, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::white);
    GameButton beside(look({66, 40}, false, icon), [] {});
    beside.setTitle(longTitle, 13);
    // The icon leaves the title 22: 66 - 12 for the sides - 26 for the icon - 6 between them.
    EXPECT_NEAR(beside.title()->frame().width() * beside.title()->xScale(), 22, 1e-6);

    // The same text at another size changes nothing.
    const auto version = beside.title()->version();
    beside.setTitle(longTitle, 30);
    EXPECT_EQ(beside.title()->version(), version);

    beside.setNote(u"120"_s);
    EXPECT_EQ(beside.title()->position().y(), 8);
    EXPECT_EQ(beside.icon()->position(), QPointF(6 - 33 + 13, 8));
    EXPECT_EQ(beside.note()->position(), QPointF(0, -20 + 11));
}

TEST(GameButton, WideIconsAreFittedToOneAndAHalfHeights)
{
    GameButton button(look({80, 40}, false, wideIcon()), [] {});
    // An icon keeps its shape inside a box 30 wide and 20 high: 80x40 scales by 30/80 to 30x15,
    // and 10x40 by 20/40 to 5x20.
    EXPECT_EQ(button.icon()->size(), QSizeF(30, 15));
    QImage tall(10, 40, QImage::Format_ARGB32_Premultiplied);
    button.setIcon(tall);
    EXPECT_EQ(button.icon()->size(), QSizeF(5, 20));
    button.tintIcon(QColor(Qt::red));
    EXPECT_EQ(button.icon()->colorBlendFactor(), 0.35);
    button.tintIcon(std::nullopt);
    EXPECT_EQ(button.icon()->colorBlendFactor(), 0);
}

TEST(GameButton, StatesAndOneGlow)
{
    Scene scene({200, 200});
    int presses = 0;
    auto* button = scene.addChild(std::make_unique<GameButton>(look({80, 40}), [&] { ++presses; }));
    const QColor rest = button->back()->fillColor();
    EXPECT_EQ(rest, gamePanelColor());

    button->setHovered(true);
    EXPECT_NE(button->back()->fillColor(), rest);
    EXPECT_NEAR(button->back()->strokeColor().alphaF(), 0.5, 1e-3);
    // Hover is still set here, so the fill going back to rest comes from disabling alone.
    button->setEnabled(false);
    EXPECT_EQ(button->alpha(), 0.45);
    EXPECT_EQ(button->back()->fillColor(), rest); // a disabled button does not highlight
    button->setEnabled(true);
    button->setHovered(false);

    button->setLit(true);
    button->setLit(true);
    EXPECT_TRUE(button->back()->hasAction(u"glow"_s));
    scene.advance(0.25);
    EXPECT_NEAR(button->back()->alpha(), 0.875, 1e-9);
    button->setLit(false);
    EXPECT_FALSE(button->back()->hasAction(u"glow"_s));
    EXPECT_EQ(button->back()->alpha(), 1);
    // A glow left running would move the alpha away from 1 in this quarter second.
    scene.advance(0.25);
    EXPECT_EQ(button->back()->alpha(), 1);

    // Edges count as inside: half of 80x40 puts this corner at exactly 40 and -20.
    EXPECT_TRUE(button->contains({40, -20}));
    EXPECT_FALSE(button->contains({40.5, 0}));
    button->action()();
    EXPECT_EQ(presses, 1);
}

} // namespace
} // namespace nivola::game
