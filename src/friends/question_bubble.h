#pragma once

#include "friends/layer.h"
#include "snowman/popping_bubble.h"

#include <QAbstractButton>
#include <QColor>
#include <QWidget>

class QLabel;

namespace nivola::friends {

class QuestionModel;

// A capsule 28 points high with a bold 12-point label, 14 points of room each side; its fill
// fades to 0.8 while pressed and the whole capsule takes the click.
class PillButton final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int capsuleHeight = 28;
    static constexpr int padding = 14;

    PillButton(const QString& text, QColor fill, QColor ink, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    QColor m_fill;
    QColor m_ink;
};

// The question snowman's speech bubble: a blue title band, the question and two answers, 270
// points wide at the bottom right of its panel, popping out of its tail's corner when the model
// shows it and shrinking back when it hides. While hidden it takes no clicks. GUI thread.
class QuestionBubble final : public PoppingBubble {
    Q_OBJECT
public:
    static constexpr int width = 270;

    // `model` and `clock` outlive the bubble.
    QuestionBubble(QuestionModel& model, Clock& clock, QWidget* parent = nullptr);

    QAbstractButton& yesButton() const { return *m_yes; }
    QAbstractButton& noButton() const { return *m_no; }
    QLabel& line() const { return *m_line; }

private:
    void follow();

    QuestionModel& m_model;
    QWidget* m_card;
    QLabel* m_line;
    QWidget* m_buttons;
    PillButton* m_yes;
    PillButton* m_no;
};

} // namespace nivola::friends
