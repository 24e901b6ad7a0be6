/*
 * Builds an igloo's health display from scene nodes that it owns as children, and formats the line
 * shown during an opponent search. The constructor lays everything out once; update then touches
 * only the fill and the label through the raw pointers kept from addChild.
 */
#include "game/health_bar.h"

#include "core/language_choice.h"
#include "game/layer.h"
#include "texts/strings.h"

#include <algorithm>
#include <cmath>

namespace nivola::game {

namespace {

constexpr double ownerFigureHeight = 22;

QColor fillColor(GameSide side)
{
    return side == GameSide::santa ? QColor::fromRgbF(0.4F, 0.88F, 0.5F) : QColor::fromRgbF(1.0F, 0.48F, 0.32F);
}

} // namespace

HealthBar::HealthBar(GameSide side, const QImage& owner)
{
    auto figure = std::make_unique<SpriteNode>(owner);
    // An owner picture of no height would divide by zero, so it gets a square; 60 x 44 pixels give
    // a width of 30.
    const double width = owner.height() > 0 ? ownerFigureHeight * owner.width() / owner.height() : ownerFigureHeight;
    figure->setSize({width, ownerFigureHeight});
    figure->setPosition({9, 0});
    figure->setXScale(side == GameSide::santa ? 1 : -1);
    addChild(std::move(figure));

    auto frame = ShapeNode::roundedRect({22, -5, 104, 10}, 5);
    frame->setFillColor(QColor::fromRgbF(0, 0, 0, 0.45F));
    frame->setStrokeColor(QColor::fromRgbF(1, 1, 1, 0.35F));
    addChild(std::move(frame));

    auto fill = std::make_unique<SpriteNode>(fillColor(side), QSizeF(100, 6));
    // Anchored at its left end, the fill shrinks towards the figure when scaled.
    fill->setAnchor({0, 0.5});
    fill->setPosition({24, 0});
    m_fill = addChild(std::move(fill));

    auto label = std::make_unique<LabelNode>(QString(), sceneFont(11, QFont::Bold));
    label->setHorizontal(LabelNode::Horizontal::left);
    label->setVertical(LabelNode::Vertical::center);
    label->setFontColor(QColor::fromRgbF(1, 1, 1, 0.85F));
    label->setPosition({132, 0});
    m_label = addChild(std::move(label));
}

void HealthBar::update(int hitPoints, double share)
{
    // NaN has its own case because std::clamp would pass it through.
    m_fill->setXScale(std::isnan(share) ? 0 : std::clamp(share, 0.0, 1.0));
    if (hitPoints == m_shown)
        return;
    m_shown = hitPoints;
    m_label->setText(QString::number(hitPoints));
}

QString searchText(int seconds)
{
    // Negative times show as 0:00; 65 seconds give 1:05.
    const int total = std::max(seconds, 0);
    return strings(currentLanguage()).game.searching
        + QStringLiteral("  %1:%2").arg(total / 60).arg(total % 60, 2, 10, QLatin1Char('0'));
}

} // namespace nivola::game
