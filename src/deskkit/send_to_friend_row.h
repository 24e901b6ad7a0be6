#pragma once

#include "deskkit/layer.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;

namespace nivola::deskkit {

// The row at the bottom of a dress-up card that sends its snowman or tree to a friend: a green
// button, and beside it the reason the last press could not send, if it could not.
class SendToFriendRow final : public QWidget {
    Q_OBJECT
public:
    // `send` asks the card's owner to send; no text means it went, a text says why not.
    explicit SendToFriendRow(std::function<std::optional<QString>()> send, QWidget* parent = nullptr);

    QAbstractButton* button() const { return m_button; }
    // The reason shown now; none while none is.
    std::optional<QString> why() const;

private:
    void press();

    std::function<std::optional<QString>()> m_send;
    QLabel* m_why;
    QAbstractButton* m_button;
};

} // namespace nivola::deskkit
