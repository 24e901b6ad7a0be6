#pragma once

#include "deskkit/desk_screen.h"
#include "visitors/gift/quote.h"
#include "visitors/layer.h"

#include <QFont>
#include <QMargins>
#include <QPainterPath>
#include <QWidget>
#include <memory>
#include <optional>

namespace nivola::platform {
class Clock;
class ClockTimer;
class Compositor;
class CoordinateSpace;
class WindowLevels;
} // namespace nivola::platform

namespace nivola::visitors {

// The card an opened gift shows just above itself: a quote and its author in front of falling
// snow and a snow bank, and a red label with a snowflake and a thank-you line (or an envelope and
// a friend's badge). Its window holds the card's shadow in a margin round it, which takes no
// clicks and, without a compositor, is cut away. It fades in, stays for a time that grows with
// its text, and fades away then or when the card is clicked; it never takes the focus. Its texts
// are shown as plain text. GUI thread only.
class QuoteCard final : public QWidget {
public:
    struct Services {
        WindowLevels& levels;
        const Compositor& compositor;
        Clock& clock;
        const CoordinateSpace& space;
    };

    static constexpr double cardWidth = 340;
    static constexpr double edgeRoom = 12; // from the screen's sides
    static constexpr double lift = 44; // the card's bottom above the point
    static constexpr double screenRoom = 24; // never taller than the screen's visible frame less this
    static constexpr double fadeInTime = 0.25;
    static constexpr double fadeOutTime = 0.3;

    // How long a card with `text` stays.
    static double shownFor(const QString& text);
    // The card's bottom-left corner (global points, y up) for a card of `size` opened at `point`.
    static QPointF origin(QPointF point, QSizeF size, const QRectF& screen);
    // `text` as it fits in `lineWidth` and `height` in `font`: the last line that fits elided.
    static QString fit(const QString& text, const QFont& font, double lineWidth, double height);
    // The window's margin round the card, which holds its shadow.
    static QMargins margins();

    QuoteCard(const Services& services, const Quote& quote, const std::optional<QString>& badge, const QString& thanks,
        QPointF point, const DeskScreen& screen);
    ~QuoteCard() override;

    // Fades to transparent and hides; a click on the card does the same.
    void fadeOut();
    bool fading() const { return m_fadingOut; }
    const QString& shownText() const { return m_text; }
    // The badge, or the thank-you line.
    const QString& label() const { return m_label; }
    // The card within the window (window points, y down).
    QRect cardRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    class Face;

    void fadeTo(double target, double seconds);
    // What the card shows in front of its snow: the snow bank, the text column, the label, the
    // border.
    void paintFace(QPainter& painter) const;
    // Without a compositor the margin and the corners are cut away, where they would show black;
    // only the card takes clicks.
    void applyShapes();
    QPainterPath outline() const;

    Services m_services;
    Quote m_quote;
    QString m_text; // the quote as shown
    QString m_label; // the badge, or the thank-you line
    bool m_badged; // the label shows a friend's badge, with the envelope
    QFont m_quoteFont;
    QFont m_authorFont;
    QFont m_labelFont;
    double m_quoteHeight = 0; // the quote's lines, laid out in the column
    double m_authorHeight = 0;
    std::unique_ptr<ClockTimer> m_closing;
    std::unique_ptr<ClockTimer> m_fade;
    bool m_fadingOut = false;
};

} // namespace nivola::visitors
