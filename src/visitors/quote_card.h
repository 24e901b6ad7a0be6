#pragma once

#include "deskkit/desk_screen.h"
#include "visitors/layer.h"
#include "visitors/quote.h"

#include <QFont>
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

// The card an opened gift shows just above itself: a quote, its author, falling snow over a snow
// bank and a red label with a thank-you line (or a friend's badge). It fades in, stays for a
// time that grows with its text, and fades away then or when clicked; it never takes the focus.
// Its texts are shown as plain text. GUI thread only.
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

    QuoteCard(const Services& services, const Quote& quote, const std::optional<QString>& badge, const QString& thanks,
        QPointF point, const DeskScreen& screen);
    ~QuoteCard() override;

    // Fades to transparent and hides; a click on the card does the same.
    void fadeOut();
    bool fading() const { return m_fadingOut; }
    const QString& shownText() const { return m_text; }
    // The badge, or the thank-you line.
    const QString& label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void fadeTo(double target, double seconds);

    Services m_services;
    Quote m_quote;
    QString m_text; // the quote as shown
    QString m_label; // the badge, or the thank-you line
    QFont m_quoteFont;
    QFont m_authorFont;
    QFont m_labelFont;
    std::unique_ptr<ClockTimer> m_closing;
    std::unique_ptr<ClockTimer> m_fade;
    bool m_fadingOut = false;
};

} // namespace nivola::visitors
