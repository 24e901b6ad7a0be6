#pragma once

#include "review/layer.h"

#include <QRegion>
#include <QWidget>
#include <array>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QAbstractButton;

namespace nivola::snowman::speechBubble {
class Header;
}

namespace nivola::review {

class ReviewModel;

// The review snowman's speech bubble over its model: the question, five stars, the words, the
// consent box with the first name, "not now" and send, then the sending and thank-you lines. It
// fills its panel and draws the bubble at the bottom right; it takes clicks only on the bubble
// while shown. GUI thread.
class ReviewBubble final : public QWidget {
    Q_OBJECT
public:
    static constexpr double width = 296;

    explicit ReviewBubble(ReviewModel& model, QWidget* parent = nullptr);

    // The bubble's body in the panel, while shown.
    QRect body() const;
    // What of the panel it covers with its tail, without the shadow; empty while hidden.
    QRegion covered() const;

    QPlainTextEdit& textField() const { return *m_text; }
    QLineEdit& firstNameField() const { return *m_firstName; }
    QAbstractButton& star(int number) const { return *m_stars.at(std::size_t(number - 1)); }
    QAbstractButton& sendButton() const { return *m_send; }
    QAbstractButton& notNowButton() const { return *m_notNow; }
    QAbstractButton& consentBox() const { return *m_consent; }
    QLabel& message() const { return *m_message; }
    QLabel& question() const { return *m_question; }

Q_SIGNALS:
    // The bubble's area changed: the panel passes it on to the window system.
    void areaChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Shows what the model holds now.
    void follow();
    void place();
    void hoverStar(int number, bool entered);

    ReviewModel& m_model;
    QWidget* m_card;
    speechBubble::Header* m_header;
    QLabel* m_question;
    std::array<QAbstractButton*, 5> m_stars{};
    QPlainTextEdit* m_text;
    QAbstractButton* m_consent;
    QLineEdit* m_firstName;
    QLabel* m_message;
    QWidget* m_buttons;
    QAbstractButton* m_notNow;
    QAbstractButton* m_send;
    QLabel* m_line; // sending, thanks
    int m_hovered = 0;
};

} // namespace nivola::review
