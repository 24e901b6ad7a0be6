#pragma once

#include "friends/layer.h"
#include "friends/send_bubble_model.h"
#include "snowman/popping_bubble.h"

#include <QColor>
#include <QWidget>
#include <vector>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QVBoxLayout;

namespace nivola::platform {
class Clock;
} // namespace nivola::platform

namespace nivola::friends {

// The send bubble's drawing over its model: a rounded card 330 points wide with a red title strip
// and a body that changes with the step, and a tail under its bottom right that points down at
// the train. The card's bottom edge stays put while its height follows the step. It pops out of
// its tail's corner while the model is shown and shrinks back when it is not. It fills its panel
// and takes clicks only on the card. Every text is read from the current language. GUI thread.
class SendBubbleView final : public snowman::PoppingBubble {
    Q_OBJECT
public:
    static constexpr QSize panelSize{360, 340};
    static constexpr int cardWidth = 330;
    static constexpr int cardRight = 345; // from the panel's left edge
    static constexpr int cardBottom = 324; // 16 above the panel's bottom
    static constexpr QSizeF tailSize{18, 15};
    static constexpr double tailInset = 12; // the tail's right edge at least this far inside the card
    static constexpr int scrollingRows = 6; // from this many destinations the rows scroll
    static constexpr int scrollHeight = 218;

    static QColor inkBlue() { return QColor::fromRgbF(0.09f, 0.17f, 0.33f); }
    static QColor sendRed() { return QColor::fromRgbF(0.8f, 0.13f, 0.2f); }

    // `model` and `clock` outlive the view. `tailAt`: the x the tail points at, from the panel's
    // left edge.
    SendBubbleView(SendBubbleModel& model, double tailAt, Clock& clock, QWidget* parent = nullptr);
    ~SendBubbleView() override;

    // The card in the panel, shown or not.
    QRect card() const;
    // The tail's rectangle in the panel.
    QRectF tail() const;

    // The widgets of the step on screen, for the panel and the tests; null where the step has none.
    QAbstractButton* closeButton() const { return m_close; }
    QLabel* headline() const { return m_headline; }
    QLineEdit* nameField() const { return m_nameField; }
    QPlainTextEdit* noteField() const { return m_noteField; }
    QLabel* counter() const { return m_counter; }
    QLabel* message() const { return m_message; }
    // The pills of the step, main first.
    const std::vector<QAbstractButton*>& pills() const { return m_pills; }
    const std::vector<QAbstractButton*>& rows() const { return m_rows; }
    QScrollArea* scroller() const { return m_scroller; }
    // The text field of the step, which takes the keyboard when the panel has it.
    QWidget* field() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void refresh();
    void addHeadline(const QString& text);
    QAbstractButton* addPill(const QString& text, bool main, QWidget* parent);
    void addButtonRow(const std::vector<QAbstractButton*>& pills);
    void addNameStep();
    void addNoteStep();
    void addWhoStep();
    void addCargoStep();
    void addFailedStep();
    void giveUp();
    // The tail's rectangle beside `body`.
    QRectF tailBeside(const QRectF& body) const;

    SendBubbleModel& m_model;
    double m_tailAt;
    QWidget* m_card;
    QAbstractButton* m_close;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_column = nullptr;
    QLabel* m_headline = nullptr;
    QLineEdit* m_nameField = nullptr;
    QPlainTextEdit* m_noteField = nullptr;
    QLabel* m_counter = nullptr;
    QLabel* m_message = nullptr; // the name's error, the cargo's hint
    QScrollArea* m_scroller = nullptr;
    std::vector<QAbstractButton*> m_pills;
    std::vector<QAbstractButton*> m_rows;
};

} // namespace nivola::friends
