/*
 * Draws one language card and keeps its pointer state. `m_picked` is set at construction alone,
 * while the enter and leave events flip `m_over` and ask for a repaint. paintEvent() goes through
 * a cache keyed on those two flags, and paint() does the actual drawing from them.
 */
#include "onboarding/language_card.h"

#include "core/language_choice.h"
#include "news/rounded_font.h"
#include "onboarding/layer.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace nivola::onboarding {

QColor onboardingBlue()
{
    return QColor::fromRgbF(0.4f, 0.7f, 1.0f);
}

LanguageCard::LanguageCard(Language language, bool picked, QWidget* parent)
    : QAbstractButton(parent)
    , m_language(language)
    , m_picked(picked)
{
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(nativeName(language));
    // Reached by the keyboard alone: after a click, Return still belongs to the page's primary button.
    setFocusPolicy(Qt::TabFocus);
}

double LanguageCard::fillOpacity() const
{
    // Being picked wins over the pointer, so hovering a chosen card leaves its fill as it is.
    if (m_picked)
        return pickedFill;
    return m_over ? hoverFill : restFill;
}

void LanguageCard::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    m_over = true;
    update();
}

void LanguageCard::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    m_over = false;
    update();
}

void LanguageCard::paintEvent(QPaintEvent*)
{
    // Kept as a picture: the flag's colour glyph is read anew for every drawing, and the page that
    // goes is drawn once more to fade out.
    QPainter painter(this);
    // The key must cover all that changes what paint() draws. The language and the size are fixed
    // for a card's life, so the two flags suffice; any new state that paint() reads has to join
    // the hash.
    m_cache.draw(*this, painter, qHashMulti(0, m_picked, m_over), [this](QPainter& picture) { paint(picture); });
}

void LanguageCard::paint(QPainter& painter) const
{
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const QRectF area = rect();
    const double border = m_picked ? 2 : 1;
    // A pen is centred on its path, so the outline moves in by half its width to stay inside the
    // widget. With a border of 2 the path runs from 1 to 127 with radius 19, and its outer edge
    // keeps the full radius of 20.
    const QRectF inside = area.adjusted(border / 2, border / 2, -border / 2, -border / 2);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, float(fillOpacity())));
    painter.setPen(QPen(m_picked ? onboardingBlue() : QColor::fromRgbF(1, 1, 1, 0.08f), border));
    painter.drawRoundedRect(inside, cornerRadius - border / 2, cornerRadius - border / 2);

    // Confines the hover scaling to the flag and the name; the border before it and the badge
    // after it keep their size.
    painter.save();
    const double scale = m_over ? hoverScale : 1.0;
    // Scaling works about the origin, so the centre is moved there and back. The point (64, 64)
    // then stays put while the content grows by 4% around it.
    painter.translate(area.center());
    painter.scale(scale, scale);
    painter.translate(-area.center());
    const QFont flagFont = emojiFont(flagSize);
    const QFont nameFont = roundedFont(nameSize, QFont::DemiBold);
    const double flagHeight = QFontMetricsF(flagFont).height();
    const double nameHeight = QFontMetricsF(nameFont).height();
    // Centres flag, gap and name as one block, using measured heights because they depend on the
    // fonts found.
    const double top = area.center().y() - (flagHeight + lineGap + nameHeight) / 2;
    painter.setFont(flagFont);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, top, area.width(), flagHeight), Qt::AlignCenter, flag(m_language));
    painter.setFont(nameFont);
    painter.setPen(QColor::fromRgbF(1, 1, 1, m_picked ? 1.0f : 0.85f));
    painter.drawText(
        QRectF(0, top + flagHeight + lineGap, area.width(), nameHeight), Qt::AlignCenter, nativeName(m_language));
    painter.restore();

    if (m_picked) {
        // The check badge: a filled circle with the tick cut out of it.
        const QRectF badge(area.right() - badgeInset - badgeSize, area.top() + badgeInset, badgeSize, badgeSize);
        painter.setPen(Qt::NoPen);
        painter.setBrush(onboardingBlue());
        painter.drawEllipse(badge);
        QPainterPath tick;
        // The corners are fractions of the badge, so the tick scales with it. The badge starts at
        // (96, 12), which puts them at (101.6, 22.4), (104.8, 25.6) and (110.4, 19.2).
        tick.moveTo(badge.left() + 0.28 * badgeSize, badge.top() + 0.52 * badgeSize);
        tick.lineTo(badge.left() + 0.44 * badgeSize, badge.top() + 0.68 * badgeSize);
        tick.lineTo(badge.left() + 0.72 * badgeSize, badge.top() + 0.36 * badgeSize);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(20, 30, 50), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(tick);
    }
}

} // namespace nivola::onboarding
