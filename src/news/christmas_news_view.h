#pragma once

#include "news/christmas_news_model.h"
#include "news/layer.h"
#include "news/news_art_sources.h"
#include "snowman/popping_bubble.h"

#include <QWidget>
#include <functional>

class QLabel;
class QAbstractButton;

namespace nivola::news {

class NewsButton;
class NewsCardsView;

// The news snowman's bubble over its model, or in its place the pager of cards: it fills its
// panel and draws either at the bottom right, 66 points from the right edge for the snowman and
// 26 from the bottom. Each pops out of its tail's corner and shrinks back into it. GUI thread.
class ChristmasNewsView final : public PoppingBubble {
    Q_OBJECT
public:
    static constexpr double bubbleWidth = 240;
    static constexpr double cardWidth = 280;
    static constexpr double rightSpace = 66;
    static constexpr double bottomSpace = 26;

    // `model` and `clock` outlive the view; the cards' pictures borrow from `pictures`;
    // `reduceMotion` answers whether the desktop asks for less motion (none: it does not).
    ChristmasNewsView(ChristmasNewsModel& model, Clock& clock, NewsArtSources pictures,
        std::function<bool()> reduceMotion = {}, QWidget* parent = nullptr);

    ~ChristmasNewsView() override;

    // The panel's height the shown bubble or card needs in the current language.
    int neededHeight() const;

    QLabel& question() const { return *m_question; }
    QAbstractButton& yesButton() const;
    QAbstractButton& noButton() const;
    NewsCardsView& pager() const { return *m_pager; }

private:
    void follow();
    QWidget* shownCard() const;

    ChristmasNewsModel& m_model;
    QWidget* m_bubble;
    QLabel* m_question;
    QWidget* m_buttons;
    NewsButton* m_yes;
    NewsButton* m_no;
    NewsCardsView* m_pager;
};

} // namespace nivola::news
