#pragma once

#include "play/layer.h"

#include <QColor>
#include <QImage>
#include <QWidget>
#include <functional>

namespace nivola::play {

// Where the avatars' pictures come from: the picture of avatar n (any number; outside 0-29 the
// source shows avatar 0).
using AvatarImages = std::function<QImage(int avatar)>;

// The colours of the player screens.
inline QColor playerGold()
{
    return QColor::fromRgbF(1.0f, 0.8f, 0.35f);
}
inline QColor pickedBlue()
{
    return QColor::fromRgbF(0.4f, 0.7f, 1.0f);
}

// One avatar as a round picture `size` points across, casting a soft shadow below it into a
// margin round it. GUI thread.
class AvatarView final : public QWidget {
    Q_OBJECT
public:
    AvatarView(AvatarImages images, int avatar, int size, QWidget* parent = nullptr);

    // Room round the picture for its shadow.
    static int shadowMargin(int size);
    // Draws avatar `picture` into the circle `frame`: the shadow, then the picture clipped round.
    static void paint(QPainter& painter, const QRectF& frame, const QImage& picture);

    int avatar() const { return m_avatar; }
    void setAvatar(int avatar);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AvatarImages m_images;
    int m_avatar;
    int m_size;
};

} // namespace nivola::play
