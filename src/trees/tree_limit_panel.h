#pragma once

#include "kit/figure/figure_window.h"
#include "snowman/bubble_pop.h"
#include "snowman/walker_panel.h"
#include "trees/layer.h"

namespace nivola::trees {

// The snowman who walks in at the bottom right of the main screen, says in a bubble that three
// trees are the limit and walks out again, about 6.6 s in all. Clicks pass through it. GUI
// thread.
class TreeLimitPanel final : public WalkerPanel {
    Q_OBJECT
public:
    static constexpr QSize panelSize{322, 176};
    static constexpr double standAt = 34; // pt from the right edge
    static constexpr double talkAt = 0.8; // s into the script
    static constexpr double leaveAt = 5.3;
    static constexpr double endAt = 6.6;
    static constexpr double bubbleWidth = 240;

    // `screen`: the main screen's frame in Qt's points (y down).
    TreeLimitPanel(const FigureWindow::Services& figures, const QRect& screen);
    ~TreeLimitPanel() override;

    // Runs the script.
    void start();

    bool talking() const { return m_pop.shown(); }
    // The bubble's pop and shrink.
    const BubblePop& pop() const { return m_pop; }
    // The bubble's body in the panel at rest, and its two lines as they are laid out.
    QRectF bubble() const;
    QString title() const;
    QString line() const;

Q_SIGNALS:
    // The script ended and the panel is hidden; its owner lets it go.
    void finished();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setTalking(bool talking);
    // After each step of the pop: repaints the bubble, and once it is gone stops drawing there.
    void popped();
    double lineHeight() const;
    // The bubble at rest, as large as what it covers; drawn again when its words change.
    const QImage& picture();

    Clock& m_clock;
    BubblePop m_pop;
    QImage m_picture;
    QString m_pictureWords; // the title and line it was drawn with
};

} // namespace nivola::trees
