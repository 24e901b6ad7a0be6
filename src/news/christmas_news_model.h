#pragma once

#include "news/layer.h"
#include "news/news_cards.h"

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

namespace nivola::core {
class UsageEvents;
} // namespace nivola::core

namespace nivola::platform {
class Clock;
} // namespace nivola::platform

namespace nivola::news {

// The news snowman's scene as states and steps in time: the walk in, the bubble's question, a
// no with its refusal, a yes with the pager of this release's cards, and the walk out. Its panel
// fills in the actions; each is called on the GUI thread while the model lives.
class ChristmasNewsModel final : public QObject {
    Q_OBJECT
public:
    static constexpr double walkInDelay = 0.15; // s from the start to the walk in
    static constexpr double talkDelay = 0.9; // s from the walk in to the bubble
    static constexpr double refusalTime = 1.6; // s the refusal stays
    static constexpr double walkOutTime = 0.9; // s from the walk out to the end
    static constexpr double standAt = 34; // pt from the right edge, beside the bubble

    struct Actions {
        std::function<void(bool yes)> answered; // the user answered: the flag, and for yes the room
        std::function<void()> hopped;
        std::function<void()> finished; // the scene is over
        std::function<void(double fromRight)> walkTo;
        std::function<void()> pointAtTray; // a last "where-to-play" card points there
    };

    // `cards` gives this release's cards each time they are read; never an empty list.
    ChristmasNewsModel(
        Clock& clock, UsageEvents& events, std::function<std::vector<NewsCard>()> cards, QObject* parent = nullptr);

    // The scene's actions; set before start().
    Actions actions;

    // Starts the walk in; once.
    void start();

    // The bubble or the pager is on screen.
    bool talking() const { return m_talking; }
    bool refused() const { return m_refused; }
    // The pager replaced the bubble.
    bool showing() const { return m_showing; }
    // The card shown, from 0.
    int card() const { return m_card; }
    std::vector<NewsCard> cards() const { return m_cards(); }
    bool onLastCard() const;

    // The bubble's and the pager's buttons.
    void yes();
    void no();
    void next();
    void close();

Q_SIGNALS:
    // Anything the view shows changed.
    void changed();

private:
    void leave();

    Clock& m_clock;
    UsageEvents& m_events;
    std::function<std::vector<NewsCard>()> m_cards;
    bool m_started = false;
    bool m_talking = false;
    bool m_refused = false;
    bool m_showing = false;
    bool m_leaving = false;
    int m_card = 0;
};

} // namespace nivola::news
