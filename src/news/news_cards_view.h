#pragma once

#include "news/christmas_news_model.h"
#include "news/layer.h"
#include "news/news_art_sources.h"
#include "news/news_cards.h"
#include "news/page_transition.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;

namespace nivola::platform {
class Clock;
} // namespace nivola::platform

namespace nivola::news {

class NewsButton;

// The pager of this release's cards: the card's stage over its title and line, a dot for each
// card, Next (on the last card "Merry Christmas!") and the close mark in the top-right corner.
// The next card pushes in from the right as the one before leaves to the left, unless the
// desktop asks for less motion.
class NewsCardsView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int stageHeight = 196;
    static constexpr double radius = 18; // of the card's corners
    static constexpr double pushResponse = 0.4; // s, of the spring a card is pushed in on
    static constexpr double pushDamping = 0.85;

    NewsCardsView(ChristmasNewsModel& model, Clock& clock, NewsArtSources pictures,
        std::function<bool()> reduceMotion = {}, QWidget* parent = nullptr);

    // Shows the model's card now.
    void follow();

    QAbstractButton& nextButton() const;
    QAbstractButton& closeButton() const { return *m_close; }
    QLabel& title() const { return *m_title; }
    QLabel& line() const { return *m_line; }
    // The stage's picture for the card shown, none where the catalogue knows no picture.
    const std::optional<NewsArt>& art() const { return m_art; }
    // The picture the stage shows over its snow now; null where there is none.
    QImage stagePicture() const;
    // A card is still being pushed in.
    bool pushing() const { return m_push.running(); }
    // How far it came, from 0 to 1; 1 when none moves.
    double pushProgress() const { return m_push.progress(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void pushMoved();

    ChristmasNewsModel& m_model;
    std::function<bool()> m_reduceMotion;
    QWidget* m_page; // the stage over the texts, what a push moves
    QWidget* m_stage;
    QLabel* m_title;
    QLabel* m_line;
    QWidget* m_dots;
    NewsButton* m_next;
    QAbstractButton* m_close;
    std::optional<NewsArt> m_art;
    int m_shownCard = -1;
    PageTransition m_push;
};

} // namespace nivola::news
