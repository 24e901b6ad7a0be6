#pragma once

#include "deskkit/desk_inhabitant.h"
#include "kit/figure/figure_window.h"
#include "visitors/gift/gift.h"
#include "visitors/gift/quote.h"
#include "visitors/layer.h"

#include <QPointF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace nivola::core {
class RandomSource;
} // namespace nivola::core

namespace nivola::platform {
class CoordinateSpace;
} // namespace nivola::platform

namespace nivola::weather {
class SnowballFeed;
} // namespace nivola::weather

namespace nivola::visitors {

class GiftPanel;
class QuoteCard;

// What lies on the desktop to be opened, an inhabitant of the snow world: Santa's gift of the day
// and the friends' letters the train drops, each with its window, and the card the last one
// opened shows. GUI thread only.
class DeskGifts final : public DeskInhabitant {
public:
    struct Services {
        Defaults& defaults;
        Clock& clock;
        UsageEvents& events;
        RandomSource& random;
        FigureWindow::Services figures;
        const CoordinateSpace& space;
        SnowballFeed* feed = nullptr; // an opened gift bursts into snow there
        // An opened gift or letter asks for a review, with its look's name as the reason, after a
        // delay in seconds.
        std::function<void(const QString& reason, double delay)> askReview = {};
    };
    static constexpr double openBurstArea = 500; // square points

    explicit DeskGifts(const Services& services);
    ~DeskGifts() override;
    DeskGifts(const DeskGifts&) = delete;
    DeskGifts& operator=(const DeskGifts&) = delete;

    void start(double /*now*/) override { m_started = true; }
    // Unopened letters stay in the train's queue and come again.
    void stop() override;
    void step(const DeskScene& scene) override;
    bool hit(const FlyingBall& /*ball*/) override { return false; }

    // No gift lies on the desktop and the day's is due.
    bool mayGive() const;
    // Santa left the day's gift at `point`.
    void dropGift(QPointF point);
    // A friend's note the train drops from its roof at `point`: a letter that falls and settles
    // and, clicked, opens onto a card with the sender's badge; then `opened` is called. Letters
    // lie until they are opened or the world stops.
    void dropLetter(const QString& note, const QString& from, QPointF point, std::function<void()> opened);

    // The day's gift lying on the desktop, and its window.
    Gift* gift() { return m_gift.get(); }
    GiftPanel* giftPanel() { return m_giftPanel.get(); }
    std::size_t letterCount() const { return m_letters.size(); }
    Gift* letter(std::size_t index) { return m_letters.at(index).gift.get(); }
    GiftPanel* letterPanel(std::size_t index) { return m_letters.at(index).panel.get(); }
    // The card the last opened gift or letter shows, until the next one opens.
    QuoteCard* card() { return m_card.get(); }

private:
    struct Letter {
        std::unique_ptr<Gift> gift;
        std::unique_ptr<GiftPanel> panel;
        QString note;
        QString from;
        std::function<void()> opened;
    };

    void openGift(QPointF point);
    void stepGift(const DeskScene& scene);
    void removeGift();
    void stepLetters(const DeskScene& scene);
    void openLetter(Gift* letter, QPointF point);
    void showCard(const Quote& quote, const std::optional<QString>& badge, const QString& thanks, QPointF point);

    Services m_services;
    bool m_started = false;
    std::unique_ptr<Gift> m_gift; // at most one lies on the desktop
    std::unique_ptr<GiftPanel> m_giftPanel;
    std::vector<Letter> m_letters;
    std::unique_ptr<QuoteCard> m_card;
    std::optional<QPointF> m_pointer; // the last reading, for the presses
    std::vector<VisitScreen> m_screens; // the last frame's
};

} // namespace nivola::visitors
