/*
 * Takes the day's gift and the friends' letters from drop to opening, each a model stepped every
 * frame with a window that shows the result. A press travels from the window to the model, and the
 * model's `opened` callback leads to the card. Because that happens inside the press, opening only
 * closes the window, and the next step() destroys both objects. step() also stores the pointer and
 * the screens, which the callbacks need between frames.
 */
#include "visitors/gift/desk_gifts.h"

#include "core/language_choice.h"
#include "core/random_source.h"
#include "core/usage_events.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "texts/strings.h"
#include "visitors/gift/gift_panel.h"
#include "visitors/gift/quote_card.h"
#include "visitors/layer.h"
#include "weather/snowball_feed.h"

#include <algorithm>
#include <array>
#include <utility>

namespace nivola::visitors {

using namespace Qt::StringLiterals;

DeskGifts::DeskGifts(const Services& services)
    : m_services(services)
{
}

DeskGifts::~DeskGifts() = default;

void DeskGifts::stop()
{
    m_started = false;
    // Letters still lying go without their `opened` callback being called.
    m_letters.clear();
    removeGift();
    m_card.reset();
}

void DeskGifts::step(const DeskScene& scene)
{
    if (!m_started || scene.focusHeld)
        return;
    // Without a reading the last position stays, and until the first one a press does nothing.
    if (scene.pointer)
        m_pointer = scene.pointer->position;
    m_screens = scene.screens.shown;
    stepGift(scene);
    stepLetters(scene);
}

bool DeskGifts::mayGive() const
{
    return !m_gift && Gift::isDue(m_services.defaults, m_services.clock);
}

void DeskGifts::dropGift(QPointF point)
{
    m_services.events.capture(u"gift left"_s);
    // Stored when the gift is dropped, whether or not it is ever opened.
    m_services.defaults.setDate(u"lastGift", m_services.clock.wallNow());
    m_gift = std::make_unique<Gift>(Gift::Look::gift, point, m_services.events);
    m_gift->opened = [this](QPointF at) { openGift(at); };
    m_giftPanel = std::make_unique<GiftPanel>(m_gift->look, m_services.figures, m_services.space);
    m_giftPanel->pressed = [this] {
        if (m_gift && m_pointer)
            m_gift->press(*m_pointer);
    };
    m_giftPanel->released = [this] {
        if (m_gift)
            m_gift->release();
    };
}

void DeskGifts::openGift(QPointF point)
{
    // The window goes at once; the model and the window themselves at the next frame, out of
    // the press that opened them.
    if (m_giftPanel)
        m_giftPanel->close();
    if (m_gift && m_services.askReview)
        m_services.askReview(Gift::name(m_gift->look), Gift::reviewDelay);
    // A point on no screen gives neither snow nor a card. Letters differ: showCard() falls back to
    // the first screen for them.
    const auto screen = std::find_if(
        m_screens.begin(), m_screens.end(), [point](const VisitScreen& each) { return frameHolds(each.frame, point); });
    if (screen == m_screens.end())
        return;
    if (m_services.feed) {
        // The burst is placed from the screen's own corner: x 1500 on a screen that starts at 1440
        // becomes 60.
        const QPointF inScreen = point - screen->frame.topLeft();
        m_services.feed->addBurst(
            {{float(inScreen.x()), float(inScreen.y())}, float(openBurstArea), {}}, screen->frame);
    }
    const Language language = currentLanguage();
    const Strings::Gift& lines = strings(language).gift;
    const std::array thanks{lines.hoHoHo, lines.thanksSanta, lines.jingleOn, lines.sleighOn};
    // Cutting off the fraction gives the index: a draw of 3.7 picks the last of the four lines.
    // The limit keeps a draw of exactly 4 inside the array.
    const auto pick = std::min(std::size_t(m_services.random.uniform(0, double(thanks.size()))), thanks.size() - 1);
    showCard(quotes::next(language, m_services.defaults, m_services.random), std::nullopt, thanks[pick], point);
}

void DeskGifts::showCard(const Quote& quote, const std::optional<QString>& badge, const QString& thanks, QPointF point)
{
    const auto screen = std::find_if(
        m_screens.begin(), m_screens.end(), [point](const VisitScreen& each) { return frameHolds(each.frame, point); });
    // With no screens at all there is no new card, and the one already up stays, because it is
    // dropped only further down.
    const VisitScreen* on = screen != m_screens.end() ? &*screen : (m_screens.empty() ? nullptr : &m_screens.front());
    if (!on)
        return;
    // The old card goes before the new one is made, so two never stand together.
    m_card.reset();
    const FigureWindow::Services& figures = m_services.figures;
    m_card = std::make_unique<QuoteCard>(
        QuoteCard::Services{figures.levels, figures.compositor, figures.clock, m_services.space}, quote, badge, thanks,
        point, *on);
}

void DeskGifts::dropLetter(const QString& note, const QString& from, QPointF point, std::function<void()> opened)
{
    Letter letter{
        std::make_unique<Gift>(Gift::Look::letter, point, m_services.events), nullptr, note, from, std::move(opened)};
    // The callbacks hold the gift's own address, not the letter's: the letter is moved into the
    // vector and shifts when others are erased, while the gift stays where it was allocated.
    Gift* gift = letter.gift.get();
    gift->opened = [this, gift](QPointF at) { openLetter(gift, at); };
    letter.panel = std::make_unique<GiftPanel>(gift->look, m_services.figures, m_services.space);
    letter.panel->pressed = [this, gift] {
        // Needs no check for the gift, unlike the day's gift, since a letter owns both its gift
        // and its window.
        if (m_pointer)
            gift->press(*m_pointer);
    };
    letter.panel->released = [gift] { gift->release(); };
    m_letters.push_back(std::move(letter));
}

void DeskGifts::openLetter(Gift* letter, QPointF point)
{
    const auto found = std::ranges::find(m_letters, letter, [](const Letter& each) { return each.gift.get(); });
    if (found == m_letters.end())
        return;
    // The window goes at once; the letter itself at the next frame, out of the press that opened it.
    found->panel->close();
    if (m_services.askReview)
        m_services.askReview(Gift::name(letter->look), Gift::reviewDelay);
    // A letter's card carries the friend's note as the quote, without thanks, and the sender's
    // name on the badge.
    showCard(Quote{found->note, std::nullopt}, strings(currentLanguage()).friends.fromName(found->from), {}, point);
    if (found->opened)
        found->opened();
}

void DeskGifts::stepLetters(const DeskScene& scene)
{
    // Opened letters leave first, so none of them is dragged, stepped or shown again.
    std::erase_if(m_letters, [](const Letter& letter) { return letter.gift->isOpen(); });
    for (Letter& letter : m_letters) {
        // Every letter hears of the drag while the button is down; its own dragging() then sets
        // the grabbing state for this same frame.
        if (scene.pointer && scene.pointer->leftButtonDown)
            letter.gift->drag(scene.pointer->position);
        letter.panel->setGrabbing(letter.gift->dragging());
        letter.panel->show(letter.gift->step(scene.screens.shown, scene.now, scene.dt));
    }
}

void DeskGifts::stepGift(const DeskScene& scene)
{
    if (!m_gift)
        return;
    // The gift was opened since the last step, and the press that did it is over, so it can be
    // destroyed now.
    if (m_gift->isOpen()) {
        removeGift();
        return;
    }
    if (scene.pointer && scene.pointer->leftButtonDown)
        m_gift->drag(scene.pointer->position);
    m_giftPanel->setGrabbing(m_gift->dragging());
    m_giftPanel->show(m_gift->step(scene.screens.shown, scene.now, scene.dt));
}

void DeskGifts::removeGift()
{
    // Also called by stop() when no gift lies there, so the window may be null.
    if (m_giftPanel)
        m_giftPanel->close();
    m_giftPanel.reset();
    m_gift.reset();
}

} // namespace nivola::visitors
