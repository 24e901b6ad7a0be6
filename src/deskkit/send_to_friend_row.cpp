/*
 * Lays out a painted capsule button to the right of a label holding the last refusal. A click
 * reaches press(), which calls m_send and turns its answer into the label's text and visibility;
 * why() reads the answer back from that label, so there is no second copy to keep in step. The
 * button measures and paints with the same font and constants, which must stay shared for the
 * label to fit.
 */
#include "deskkit/send_to_friend_row.h"

#include "core/language_choice.h"
#include "deskkit/card_style.h"
#include "deskkit/layer.h"
#include "kit/text_label.h"
#include "texts/language.h"
#include "texts/strings.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace nivola::deskkit {

namespace {

constexpr int rowSpacing = 10;
constexpr int whySize = 11;
constexpr int whyLines = 2;
constexpr int buttonHeight = 26;
constexpr int buttonPadding = 12;
constexpr double labelSize = 12;
constexpr double glyphWidth = 12; // the train before the label
constexpr double glyphGap = 5;
const QColor sendGreen = QColor::fromRgbF(0.16F, 0.66F, 0.36F);

// A small tram seen from the front, filled with `ink`, in a box `side` wide at `origin`.
QPainterPath tramGlyph(QPointF origin, double side)
{
    const double w = side;
    // The body takes the upper 82 % of the height and the wheels the lower 18 %: a side of 12
    // gives 13.8 in all, about 11.3 and 2.5.
    const double h = side * 1.15;
    QPainterPath body;
    body.addRoundedRect(QRectF(origin.x(), origin.y(), w, h * 0.82), w * 0.22, w * 0.22);
    QPainterPath window;
    window.addRoundedRect(QRectF(origin.x() + w * 0.18, origin.y() + h * 0.12, w * 0.64, h * 0.3), 1, 1);
    QPainterPath lamps;
    lamps.addEllipse(QPointF(origin.x() + w * 0.3, origin.y() + h * 0.62), w * 0.08, w * 0.08);
    lamps.addEllipse(QPointF(origin.x() + w * 0.7, origin.y() + h * 0.62), w * 0.08, w * 0.08);
    QPainterPath wheels;
    wheels.addRect(QRectF(origin.x() + w * 0.15, origin.y() + h * 0.82, w * 0.14, h * 0.18));
    wheels.addRect(QRectF(origin.x() + w * 0.71, origin.y() + h * 0.82, w * 0.14, h * 0.18));
    // The window and lamps are cut out as holes, so the capsule's green shows through them.
    return (body - window - lamps) + wheels;
}

// The green capsule: the train and the label in white, never wrapped or cut.
class SendButton final : public QAbstractButton {
public:
    explicit SendButton(const QString& text, QWidget* parent)
        : QAbstractButton(parent)
    {
        setText(text);
        setCursor(Qt::PointingHandCursor);
        // Together with the minimum size below, this keeps a layout from squeezing the button
        // narrower than its label.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const double label = QFontMetricsF(labelFont()).horizontalAdvance(text());
        // The fixed parts add up to 24 + 12 + 5 = 41, so a label 80.3 wide gives 121.3, rounded up
        // to 122 so that its end is not cut.
        return {int(std::ceil(2 * buttonPadding + glyphWidth + glyphGap + label)), buttonHeight};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(sendGreen);
        painter.drawRoundedRect(rect(), height() / 2.0, height() / 2.0);
        painter.setBrush(Qt::white);
        // Centres the glyph by its full height: (26 − 13.8) / 2 = 6.1 at the usual button height.
        const double glyphTop = (height() - glyphWidth * 1.15) / 2;
        painter.drawPath(tramGlyph({double(buttonPadding), glyphTop}, glyphWidth));
        painter.setPen(Qt::white);
        painter.setFont(labelFont());
        // The text starts at 12 + 12 + 5 = 29. The rectangle reaches past the right edge, which
        // does not move left-aligned text.
        const QRectF label(buttonPadding + glyphWidth + glyphGap, 0, width(), height());
        painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    static QFont labelFont() { return cardFont(labelSize, QFont::DemiBold); }
};

} // namespace

SendToFriendRow::SendToFriendRow(std::function<std::optional<QString>()> send, QWidget* parent)
    : QWidget(parent)
    , m_send(std::move(send))
    , m_why(textLabel({}, whySize, QFont::Normal, cardInk(secondaryInk), this))
    , m_button(new SendButton(strings(currentLanguage()).friends.sendToFriend, this))
{
    m_why->setWordWrap(true);
    // Caps the wrapped reason at two lines: a line spacing of 13.2 gives 26.4, rounded up to 27.
    m_why->setMaximumHeight(int(std::ceil(QFontMetricsF(m_why->font()).lineSpacing() * whyLines)));
    m_why->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_why->hide();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(rowSpacing);
    row->addWidget(m_why, 1);
    // A hidden label takes no room in the layout, so this stretch then keeps the button at the
    // right; while the label shows, its factor of 1 gives it the free width.
    row->addStretch(0);
    row->addWidget(m_button, 0, Qt::AlignRight | Qt::AlignVCenter);
    connect(m_button, &QAbstractButton::clicked, this, &SendToFriendRow::press);
}

std::optional<QString> SendToFriendRow::why() const
{
    // Asks for the label's own hidden state, since isVisible() would also be false while a parent
    // is not shown.
    if (m_why->isHidden())
        return std::nullopt;
    return m_why->text();
}

void SendToFriendRow::press()
{
    // m_send must hold a function here: calling an empty one throws std::bad_function_call.
    const std::optional<QString> answer = m_send();
    // A send that went through clears and hides the reason left by an earlier press.
    m_why->setText(answer.value_or(QString()));
    m_why->setVisible(answer.has_value());
}

} // namespace nivola::deskkit
