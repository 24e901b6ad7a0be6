#pragma once

#include "kit/animation_ticker.h"
#include "kit/layer.h"
#include "kit/spring.h"

#include <QWidget>

namespace nivola::kit {

class Toast;

// Shows a `Toast` over the bottom of its parent: white text on a dark capsule that rises from
// the bottom edge and fades in, and sinks and fades out when the toast goes. Takes no clicks.
class ToastView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int capsuleHeight = 30;
    static constexpr int padding = 14; // on each side of the text
    static constexpr int bottomMargin = 18;
    static constexpr int textSize = 12; // points

    ToastView(Toast& toast, Clock& clock, QWidget& parent);

    // 0 gone, 1 fully shown.
    double presence() const { return m_presence.value(); }
    // Where the capsule is drawn now, in the view's coordinates.
    QRectF capsule() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow(const std::optional<QString>& text);
    void fitParent();

    QString m_shown; // kept while the capsule leaves
    Spring m_presence;
    AnimationTicker m_ticker;
};

} // namespace nivola::kit
