#pragma once

#include "friends/layer.h"
#include "friends/question_model.h"
#include "kit/figure/figure_window.h"
#include "snowman/walker_panel.h"

#include <QRect>
#include <functional>

namespace nivola::friends {

class QuestionBubble;

// One question snowman: a 360 × 190 panel at the bottom right of the main screen, in which the
// snowman walks in, its bubble opens 0.8 s later with the question, and the snowman walks out
// again after an answer or once `waits` seconds have passed unanswered. It takes clicks only on
// the open bubble and never the keyboard. GUI thread.
class QuestionSnowmanPanel final : public WalkerPanel {
    Q_OBJECT
public:
    static constexpr QSize panelSize{360, 190};
    static constexpr double standAt = 34; // pt from the right edge
    static constexpr double bubbleDelay = 0.8; // s
    static constexpr double walkOut = 1.4; // s from leaving to gone

    // `screen`: the main screen's frame in Qt's points (y down). `answered` receives the answer
    // once, true for the first button.
    QuestionSnowmanPanel(const FigureWindow::Services& figures, const QRect& screen, QString key,
        QuestionModel::Texts texts, std::function<void(bool yes)> answered, double waits);
    ~QuestionSnowmanPanel() override;

    const QString& key() const { return m_key; }
    double waits() const { return m_waits; }
    // Walks in; the bubble follows, and the wait begins.
    void start();
    // The bubble closes and the snowman walks out, then it is gone. Nothing before the bubble has
    // opened or once it is leaving, unless `evenWalkingIn`: then a snowman still walking in turns
    // back without asking.
    void leave(bool evenWalkingIn = false);
    bool leaving() const { return m_leaving; }

    QuestionModel& model() { return m_model; }
    QuestionBubble& bubble() { return *m_bubble; }

Q_SIGNALS:
    // It began to leave without an answer.
    void leftUnanswered();
    // It walked out and is hidden; its owner lets it go.
    void closed();

private:
    void showBubble();
    void updateRegions();

    Clock& m_clock;
    QString m_key;
    double m_waits;
    bool m_leaving = false;
    bool m_answered = false;
    QuestionModel m_model;
    QuestionBubble* m_bubble;
};

} // namespace nivola::friends
