#pragma once

#include "kit/animation_ticker.h"
#include "kit/spring.h"
#include "windows/layer.h"

#include <QAbstractButton>
#include <QWidget>
#include <array>

namespace nivola::platform {
class Clock;
} // namespace nivola::platform

namespace nivola::windows {

// A pill of two options side by side, the chosen one on a blue capsule that slides over when
// the other is tapped. A tap names the option for the click tracking, sets `second` and then
// tells `picked`; setting `second` from outside only moves the capsule.
class TwoWays final : public QWidget {
    Q_OBJECT
public:
    static constexpr int pillHeight = 30; // the options take its top
    static constexpr int optionHeight = 22;
    static constexpr int optionPadding = 10; // left and right of a label
    static constexpr int inset = 2;
    static constexpr int spacing = 2;
    static constexpr int textSize = 11; // points
    static constexpr double trackOpacity = 0.07;
    static constexpr double idleTextOpacity = 0.75;

    TwoWays(const QString& first, const QString& other, Clock& clock, QWidget* parent = nullptr);

    // False: the first option is chosen; true: the other one.
    bool second() const { return m_second; }
    void setSecond(bool second);
    // The first option's button (0) or the other's (1).
    QAbstractButton* option(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    // After a tap has set `second`.
    void picked(bool second);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Option;

    void tapped(bool second);
    void moveCapsule();
    void placeOptions();

    bool m_second = false;
    std::array<Option*, 2> m_options{};
    Spring m_capsule; // 0 under the first option, 1 under the other
    AnimationTicker m_ticker;
};

} // namespace nivola::windows
