/*
 * Builds a button out of child nodes made once in the constructor, then keeps them placed and
 * coloured. Changes to the texts or the icon end in layoutTitle or layoutIcon, and changes of
 * state end in refresh, which works out the whole look again from m_enabled, m_lit and m_hovered.
 * Positions are measured from the button's centre with y upwards, so -height / 2 is the lower
 * edge. The icon must be fitted before a layout, since its width moves the title.
 */
#include "game/game_button.h"

#include "game/layer.h"

#include <cmath>

namespace nivola::game {

namespace {

constexpr char glowKey[] = "glow";

QColor towardsWhite(QColor color, double share)
{
    // Covers the given share of the distance to 1: 0.05 with a share of 0.18 becomes 0.221. Alpha
    // is left as it is.
    const auto mix = [share](float c) { return float(c + (1 - c) * share); };
    return QColor::fromRgbF(mix(color.redF()), mix(color.greenF()), mix(color.blueF()), color.alphaF());
}

} // namespace

QColor gamePanelColor()
{
    static const QColor color = QColor::fromRgbF(0.05F, 0.08F, 0.16F, 0.6F);
    return color;
}

GameButton::GameButton(const Look& look, std::function<void()> action)
    : m_size(look.size)
    , m_action(std::move(action))
    , m_iconHeight(look.iconHeight)
    , m_fillColor(look.fillColor)
    , m_textColor(look.textColor)
    , m_stacked(look.stacked)
{
    const double width = m_size.width();
    const double height = m_size.height();
    auto back = ShapeNode::roundedRect({-width / 2, -height / 2, width, height}, look.cornerRadius);
    back->setLineWidth(1);
    m_back = addChild(std::move(back));
    if (!look.icon.isNull()) {
        m_icon = addChild(std::make_unique<SpriteNode>(look.icon));
        fitIcon();
    }
    auto title = std::make_unique<LabelNode>();
    title->setVertical(LabelNode::Vertical::center);
    m_title = addChild(std::move(title));
    auto note = std::make_unique<LabelNode>();
    note->setVertical(LabelNode::Vertical::center);
    note->setPosition({0, -height / 2 + 11});
    m_note = addChild(std::move(note));

    auto track = std::make_unique<SpriteNode>(QColor::fromRgbF(1, 1, 1, 0.12F), QSizeF(width - 14, 3));
    track->setPosition({0, -height / 2 + 4});
    track->setHidden(true);
    m_track = addChild(std::move(track));
    auto fill = std::make_unique<SpriteNode>(QColor::fromRgbF(0.55F, 0.85F, 1.0F), QSizeF(width - 14, 3));
    // Anchored at its left end, which lies on the left end of the track, so a change of width
    // grows or shrinks the bar on the right.
    fill->setAnchor({0, 0.5});
    fill->setPosition({-width / 2 + 7, -height / 2 + 4});
    fill->setHidden(true);
    m_fill = addChild(std::move(fill));
    // These come last because they use the child pointers set above, some of which have no initial
    // value.
    layoutTitle();
    refresh();
}

double GameButton::iconWidth() const
{
    return m_icon ? m_icon->size().width() : 0;
}

void GameButton::fitIcon()
{
    const QImage& picture = m_icon->picture();
    // Keeps the picture's proportions within 1.5 times the icon height. For a height of 20, a 60
    // by 20 picture would be 60 wide, so it is set to 30 by 10.
    const double width = picture.height() > 0 ? picture.width() * m_iconHeight / picture.height() : m_iconHeight;
    const double widest = 1.5 * m_iconHeight;
    if (width <= widest)
        m_icon->setSize({width, m_iconHeight});
    else
        m_icon->setSize({widest, m_iconHeight * widest / width});
}

void GameButton::setTitle(const QString& text, double fontSize)
{
    if (text == m_text)
        return;
    m_text = text;
    m_title->setFont(sceneFont(fontSize, QFont::Bold));
    m_title->setFontColor(m_textColor);
    m_title->setText(text);
    // Clears the shrink left by an earlier long title, as the scale is set again just for text
    // that is too wide. A width of 114 without an icon leaves 102, so text 120 wide is scaled to
    // 0.85.
    m_title->setScale(1);
    double room = m_size.width() - 12;
    if (m_icon && !m_stacked)
        room -= iconWidth() + 6;
    const double wide = m_title->frame().width();
    if (wide > room && wide > 0)
        m_title->setScale(room / wide);
    layoutTitle();
}

void GameButton::setNote(const QString& text)
{
    if (text == m_noted)
        return;
    m_noted = text;
    m_note->setFont(sceneFont(9.5, QFont::Medium));
    QColor color = m_textColor;
    color.setAlphaF(color.alphaF() * 0.8F);
    m_note->setFontColor(color);
    m_note->setText(text);
    // A note lifts the title and a side icon to y = 8, so both are placed again.
    layoutTitle();
}

void GameButton::setIcon(const QImage& picture)
{
    if (!m_icon || picture.cacheKey() == m_icon->picture().cacheKey())
        return;
    m_icon->setPicture(picture);
    fitIcon();
    layoutIcon();
}

void GameButton::tintIcon(std::optional<QColor> color)
{
    if (!m_icon)
        return;
    m_icon->setColor(color.value_or(Qt::white));
    m_icon->setColorBlendFactor(color ? 0.35 : 0);
}

void GameButton::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    refresh();
}

void GameButton::setLit(bool lit)
{
    if (lit == m_lit)
        return;
    m_lit = lit;
    refresh();
}

void GameButton::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    refresh();
}

void GameButton::setTitleRaise(double raise)
{
    // Shows its effect on a button that is not stacked and has no note; otherwise layoutTitle uses
    // fixed heights.
    m_titleRaise = raise;
    layoutTitle();
}

bool GameButton::contains(QPointF point) const
{
    // Tests the full rectangle, edges included, so the rounded-off corners count as hits.
    return std::abs(point.x()) <= m_size.width() / 2 && std::abs(point.y()) <= m_size.height() / 2;
}

void GameButton::layoutTitle()
{
    if (m_stacked) {
        m_title->setPosition({0, -m_size.height() / 2 + 10});
    } else {
        // Centres the title in the space right of the icon. At width 114 an icon 20 wide ends at
        // -31, and the middle between that and 57 is 13.
        const double x = m_icon ? (iconWidth() + 6) / 2 : 0;
        m_title->setPosition({x, m_noted.isEmpty() ? m_titleRaise : 8});
    }
    layoutIcon();
}

void GameButton::layoutIcon()
{
    if (!m_icon)
        return;
    if (m_stacked) {
        m_icon->setPosition({0, m_text.isEmpty() ? 0.0 : 7.0});
        return;
    }
    const double x = m_text.isEmpty() ? 0 : 6 - m_size.width() / 2 + iconWidth() / 2;
    m_icon->setPosition({x, m_noted.isEmpty() ? 0.0 : 8.0});
}

void GameButton::refresh()
{
    const bool highlighted = m_hovered && m_enabled;
    QColor plate;
    if (m_lit)
        plate
            = highlighted ? QColor::fromRgbF(0.98F, 0.84F, 0.32F, 0.95F) : QColor::fromRgbF(0.98F, 0.78F, 0.2F, 0.95F);
    else
        plate = highlighted ? towardsWhite(m_fillColor, 0.18) : m_fillColor;
    m_back->setFillColor(plate);
    m_back->setStrokeColor(
        m_lit ? QColor::fromRgbF(1.0F, 0.92F, 0.6F) : QColor::fromRgbF(1, 1, 1, highlighted ? 0.5F : 0.22F));
    m_back->setLineWidth(m_lit && highlighted ? 2 : 1);
    setAlpha(m_enabled ? 1 : 0.45);
    if (m_lit) {
        // Hovering also leads here, so a running pulse is left alone and does not start over.
        if (!m_back->hasAction(glowKey)) {
            m_back->run(
                Action::forever(Action::sequence({Action::fadeTo(0.75, 0.5), Action::fadeTo(1.0, 0.5)})), glowKey);
        }
    } else {
        // The pulse may be stopped halfway through a fade, so the plate's alpha is put back to
        // full.
        m_back->removeAction(glowKey);
        m_back->setAlpha(1);
    }
}

} // namespace nivola::game
