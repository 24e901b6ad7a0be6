#pragma once

#include "deskkit/layer.h"

#include <QAbstractButton>
#include <QImage>

namespace nivola::deskkit {

// One pickable item on a dress-up card: its picture over its title on a rounded tile, lit while
// the look wears it and brighter under the pointer; the picture grows a little under it.
class ItemTile final : public QAbstractButton {
    Q_OBJECT
public:
    struct Look {
        double iconSide = 44; // points
        double hoverScale = 1.1;
        int spacing = 2; // between picture and title
        int paddingX = 3;
        int paddingY = 5;
    };

    ItemTile(const QImage& icon, const QString& title, bool on, const Look& look, QWidget* parent = nullptr);

    bool isOn() const { return m_on; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_icon;
    bool m_on;
    Look m_look;
    bool m_hovered = false;
};

} // namespace nivola::deskkit
