#pragma once

#include "game/layer.h"
#include "game/scene/node.h"

#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <functional>
#include <optional>

namespace nivola::game {

// The panel colour of plain buttons, notices and name tags.
QColor gamePanelColor();

// The game scene's one button: a rounded plate with an optional icon, a title, a small note and
// a thin progress bar, enabled, lit (glowing for attention) or hovered. The scene decides presses.
class GameButton : public Node {
public:
    struct Look {
        QSizeF size;
        double cornerRadius = 10;
        QImage icon; // none when null
        double iconHeight = 20;
        bool stacked = false; // the icon above the title, else beside it
        QColor fillColor = gamePanelColor();
        QColor textColor = Qt::white;
    };

    GameButton(const Look& look, std::function<void()> action);

    QSizeF size() const { return m_size; }
    const std::function<void()>& action() const { return m_action; }

    void setTitle(const QString& text, double fontSize);
    void setNote(const QString& text);
    void setIcon(const QImage& picture);
    void tintIcon(std::optional<QColor> color);

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool lit() const { return m_lit; }
    void setLit(bool lit);
    bool hovered() const { return m_hovered; }
    void setHovered(bool hovered);
    double titleRaise() const { return m_titleRaise; }
    void setTitleRaise(double raise);

    // Whether a point in the button's space lies on the plate.
    bool contains(QPointF point) const;

    ShapeNode* back() const { return m_back; }
    SpriteNode* icon() const { return m_icon; }
    LabelNode* title() const { return m_title; }
    LabelNode* note() const { return m_note; }
    SpriteNode* track() const { return m_track; }
    SpriteNode* fill() const { return m_fill; }

private:
    void fitIcon();
    void layoutTitle();
    void layoutIcon();
    void refresh();
    double iconWidth() const;

    QSizeF m_size;
    std::function<void()> m_action;
    ShapeNode* m_back;
    SpriteNode* m_icon = nullptr;
    double m_iconHeight;
    LabelNode* m_title;
    LabelNode* m_note;
    QString m_noted;
    SpriteNode* m_track;
    SpriteNode* m_fill;
    QString m_text;
    QColor m_fillColor;
    QColor m_textColor;
    bool m_stacked;
    double m_titleRaise = 0;
    bool m_enabled = true;
    bool m_lit = false;
    bool m_hovered = false;
};

} // namespace nivola::game
