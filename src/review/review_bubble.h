#pragma once

#include "review/layer.h"
#include "review/review_model.h"
#include "snowman/popping_bubble.h"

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

// The review snowman's speech bubble over its model: the question, five stars, the words, the
// consent box with the first name, "not now" and send, then the sending and thank-you lines. It
// fills its panel and draws the bubble at the bottom right; it takes clicks only on the bubble
// while shown. It pops out of its tail's corner and shrinks back into it, and its body springs
// to its new height when the stars' group, the consent or the step changes. GUI thread.
class ReviewBubble final : public PoppingBubble {
    Q_OBJECT
public:
    static constexpr double width = 296;
    static constexpr double changeResponse = 0.22; // s
    static constexpr double changeDamping = 0.85;
    static constexpr double starResponse = 0.15; // s
    static constexpr double starDamping = 0.85;
    static constexpr int fewestTextLines = 2; // the words' field grows line by line to five
    static constexpr int mostTextLines = 5;

    // `model` and `clock` outlive the bubble.
    ReviewBubble(ReviewModel& model, Clock& clock, QWidget* parent = nullptr);
    ~ReviewBubble() override;

    // The number of lines the words' field shows without scrolling.
    int textLines() const;
    // Star `number`'s size now, 1 at rest.
    double starScale(int number) const;

    QPlainTextEdit& textField() const { return *m_text; }
    QLineEdit& firstNameField() const { return *m_firstName; }
    QAbstractButton& star(int number) const { return *m_stars.at(std::size_t(number - 1)); }
    QAbstractButton& sendButton() const { return *m_send; }
    QAbstractButton& notNowButton() const { return *m_notNow; }
    QAbstractButton& consentBox() const { return *m_consent; }
    QLabel& message() const { return *m_message; }
    QLabel& question() const { return *m_question; }

private:
    // What of the model springs the body to its new height when it changes.
    struct Shape {
        int starGroup = 0; // 0 no star, 1 one to three, 2 four or five
        bool consent = false;
        ReviewModel::Step::Kind step = ReviewModel::Step::Kind::asking;
        bool operator==(const Shape&) const = default;
    };

    // Shows what the model holds now.
    void follow();
    void fitTextField();
    void hoverStar(int number, bool entered);

    ReviewModel& m_model;
    Shape m_shape;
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
