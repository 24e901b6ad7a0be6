#pragma once

#include "kit/animation_ticker.h"
#include "kit/layer.h"
#include "kit/spring.h"

#include <QPixmap>
#include <QWidget>

namespace nivola::kit {

// What a view showed before its content was replaced, fading out over the new content on a
// spring, centred on the view: the change from one content to the next is one soft blend. It
// takes no clicks, follows the view's size, and goes by itself once the spring settles.
class CrossFade final : public QWidget {
    Q_OBJECT
public:
    // `before` is drawn over `view` with the view's window colour behind it, so the new content
    // shows through only as it fades.
    CrossFade(QWidget& view, QPixmap before, double response, double damping, Clock& clock);

    double opacity() const { return 1.0 - m_fade.value(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget& m_view;
    QPixmap m_before;
    Spring m_fade; // 0 showing what was, 1 gone
    AnimationTicker m_ticker;
};

} // namespace nivola::kit
