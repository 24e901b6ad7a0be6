/*
 * Puts up the cards that lie over the game: a difficulty menu or a notice, a result card, and
 * short-lived looking pills for points. The menu and the notice share the slot m_asking, while the
 * finish and blocked cards share m_finish. Cards are built as loose nodes, with their labels
 * measured first to set the plate's width, and then handed to m_root. The button lists hold plain
 * pointers into those nodes, so they are refilled or cleared along with their slot. The timing of
 * the pills depends on whether m_finish is set.
 */
#include "game/game_cards.h"

#include "core/language_choice.h"
#include "game/game_button.h"
#include "game/game_look.h"
#include "game/scene/action.h"
#include "texts/player_strings.h"
#include "texts/strings.h"

#include "game/layer.h"

#include <algorithm>

namespace nivola::game {

namespace {

constexpr double pillsBeforeFinish = 1.4; // s more when the finish card is not up yet
constexpr double secondPillDelay = 0.4; // s

} // namespace

GameCards::GameCards(Node& root)
    : m_root(root)
{
}

std::unique_ptr<GameButton> GameCards::cardButton(
    double buttonWidth, QColor fill, const QString& title, std::function<void()> action)
{
    // The corner radius of 16 is half the height of 32, which gives fully round ends.
    auto button = std::make_unique<GameButton>(
        GameButton::Look{{buttonWidth, 32}, 16, {}, 22, false, fill, Qt::white}, std::move(action));
    button->setTitle(title, 13);
    return button;
}

void GameCards::showMenu(double width, qint64 stored, const std::function<void(GameDifficulty)>& choose)
{
    if (m_asking)
        m_asking->removeFromParent();
    auto menu = std::make_unique<Node>();
    menu->setZPosition(200);
    menu->addChild(plate({-190, -26, 380, 52}, 22, cardFill(), rgb(1, 1, 1, 0.25)));
    m_askButtons.clear();
    const Strings::Game& words = strings(currentLanguage()).game;
    for (const GameDifficulty difficulty : allDifficulties) {
        // The callback holds its own copy of choose, because it runs after this call has returned
        // and the reference may be gone.
        auto button
            = std::make_unique<GameButton>(GameButton::Look{{114, 32}, 16, {}, 22, false, gamePanelColor(), Qt::white},
                [choose, difficulty] { choose(difficulty); });
        const QString title = difficulty == GameDifficulty::normal ? words.normal
            : difficulty == GameDifficulty::harder                 ? words.harder
                                                                   : words.impossible;
        button->setTitle(title, 13);
        // A stored value that matches no difficulty leaves all the buttons unlit.
        button->setLit(qint64(difficulty) == stored);
        // Values 0, 1 and 2 give x = -122, 0 and 122. Buttons 114 wide then have gaps of 8 and
        // reach 179 to either side, inside the plate's 190.
        button->setPosition({(double(difficulty) - 1) * 122, 0});
        m_askButtons.push_back(menu->addChild(std::move(button)));
    }
    menu->setPosition({width / 2, 110});
    m_asking = m_root.addChild(std::move(menu));
}

void GameCards::showNotice(double width, const QString& text, const QString& buttonTitle, std::function<void()> close)
{
    if (m_asking)
        m_asking->removeFromParent();
    auto notice = std::make_unique<Node>();
    notice->setZPosition(200);
    // Texts from a peer or a server are drawn as plain text.
    auto line = std::make_unique<LabelNode>(text, sceneFont(14, QFont::Bold));
    line->setFontColor(Qt::white);
    line->setHorizontal(LabelNode::Horizontal::left);
    line->setVertical(LabelNode::Vertical::center);
    auto button = cardButton(110, gamePanelColor(), buttonTitle, std::move(close));
    // The 52 is made of 22 before the text, 17 between text and button, and 13 after the button.
    // Text 200 wide gives 362: it runs from -159 to 41 and the button from 58 to 168. Text
    // narrower than 138 gets the minimum of 300.
    const double w = std::max(line->frame().width() + 110 + 52, 300.0);
    notice->addChild(plate({-w / 2, -26, w, 52}, 22, cardFill(), rgb(1, 1, 1, 0.25)));
    line->setPosition({-w / 2 + 22, 0});
    button->setPosition({w / 2 - 13 - 55, 0});
    m_holdLabel = notice->addChild(std::move(line));
    GameButton* placed = notice->addChild(std::move(button));
    notice->setPosition({width / 2, 110});
    m_asking = m_root.addChild(std::move(notice));
    m_askButtons = {placed};
}

void GameCards::closeAsking()
{
    if (m_asking)
        m_asking->removeFromParent();
    m_asking = nullptr;
    m_askButtons.clear();
    m_holdLabel = nullptr;
}

std::unique_ptr<Node> GameCards::resultCard(std::unique_ptr<LabelNode> title, std::unique_ptr<LabelNode> line)
{
    auto card = std::make_unique<Node>();
    card->setZPosition(200);
    // The labels must be measured before they are moved into the card. The 48 leaves 24 on either
    // side of the widest label, and the plate is never narrower than 428.
    const double w = std::max({380.0, title->frame().width(), line->frame().width()}) + 48;
    auto back = plate({-w / 2, -62, w, 124}, 22, cardFill(), rgb(1, 1, 1, 0.25));
    back->setZPosition(-1);
    card->addChild(std::move(back));
    card->addChild(std::move(title));
    card->addChild(std::move(line));
    return card;
}

void GameCards::showFinish(
    double width, const QString& title, const QString& line, std::function<void()> again, std::function<void()> close)
{
    if (m_finish)
        m_finish->removeFromParent();
    auto titleLabel = label(title, sceneFont(28, QFont::ExtraBold), Qt::white);
    titleLabel->setPosition({0, 34});
    auto lineLabel = label(line, sceneFont(14, QFont::Medium), rgb(1, 1, 1, 0.85));
    lineLabel->setPosition({0, 4});
    std::unique_ptr<Node> card = resultCard(std::move(titleLabel), std::move(lineLabel));
    const Strings::Game& words = strings(currentLanguage()).game;
    m_finishButtons.clear();
    // An empty again means there is no second round to offer: its button is left out and the close
    // button moves to the middle. With both, centres at -82 and 82 leave a gap of 14 between
    // buttons 150 wide.
    if (again) {
        auto button = cardButton(150, rgb(0.85, 0.2, 0.24), words.playAgain, std::move(again));
        button->setPosition({-82, -36});
        m_finishButtons.push_back(card->addChild(std::move(button)));
    }
    const bool alone = m_finishButtons.empty();
    auto button = cardButton(150, gamePanelColor(), words.close, std::move(close));
    button->setPosition({alone ? 0.0 : 82.0, -36});
    m_finishButtons.push_back(card->addChild(std::move(button)));
    card->setPosition({width / 2, 100});
    // Starts invisible, as the fade brings the card in from here.
    card->setAlpha(0);
    card->run(Action::fadeIn(0.3).timed(kit::TimingCurve::easeOut()));
    m_finish = m_root.addChild(std::move(card));
}

// Uses the same slot as the finish card, so closeFinish and place work on it too, but it appears
// at once without a fade.
void GameCards::showBlocked(double width, const QString& title, const QString& line, std::function<void()> close)
{
    auto titleLabel = label(title, sceneFont(24, QFont::ExtraBold), Qt::white);
    titleLabel->setPosition({0, 30});
    auto lineLabel = label(line, sceneFont(14, QFont::Medium), rgb(1, 1, 1, 0.85));
    lineLabel->setPosition({0, 2});
    std::unique_ptr<Node> card = resultCard(std::move(titleLabel), std::move(lineLabel));
    auto button = cardButton(150, gamePanelColor(), strings(currentLanguage()).game.close, std::move(close));
    button->setPosition({0, -36});
    m_finishButtons = {card->addChild(std::move(button))};
    card->setPosition({width / 2, 100});
    m_finish = m_root.addChild(std::move(card));
}

void GameCards::closeFinish()
{
    if (m_finish)
        m_finish->removeFromParent();
    // The pointer and the buttons are dropped with the card, and showPointsChange goes back to its
    // longer delay.
    m_finish = nullptr;
    m_finishButtons.clear();
}

void GameCards::showPointsChange(double width, int points, bool newAvatars)
{
    if (points == 0)
        return;
    const PlayerStrings& texts = playerStrings(currentLanguage());
    const QColor gold = rgb(1, 0.84, 0.42);
    struct Line {
        QString text;
        QColor color;
        double fill;
    };
    // Widened before the sign is changed, since negating the smallest int would overflow.
    std::vector<Line> lines{points > 0 ? Line{texts.pointsWon(points), gold, 0.35}
                                       : Line{texts.pointsLost(-qint64(points)), rgb(1, 1, 1, 0.7), 0.35}};
    if (newAvatars)
        lines.push_back({texts.newAvatars, gold, 0.55});
    // Points told before the finish card wait for it.
    const double later = m_finish ? 0 : pillsBeforeFinish;
    // Pills are stacked upwards and fade in one after another. Without a finish card, two pills
    // sit at 180 and 210 and start to show after 1.4 and 1.8 seconds; with one, after 0 and 0.4.
    // The delay is fixed at this call and does not follow a card that comes up later.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        auto text = label(line.text, sceneFont(13, QFont::ExtraBold), line.color);
        const double w = text->frame().width() + 24;
        QColor stroke = line.color;
        stroke.setAlphaF(0.5F);
        auto pill = std::make_unique<Node>();
        pill->setZPosition(201);
        pill->addChild(plate({-w / 2, -12, w, 24}, 12, rgb(0, 0, 0, line.fill), stroke));
        pill->addChild(std::move(text));
        pill->setPosition({width / 2, 180 + 30 * double(i)});
        pill->setAlpha(0);
        pill->run(Action::sequence({Action::wait(secondPillDelay * double(i) + later),
            Action::fadeIn(0.3).timed(kit::TimingCurve::easeOut())}));
        m_pointsPills.push_back(m_root.addChild(std::move(pill)));
    }
}

void GameCards::place(double width)
{
    // Centres the card for a new width. The height of 100 has to match showFinish and showBlocked,
    // or the card would jump.
    if (m_finish)
        m_finish->setPosition({width / 2, 100});
}

} // namespace nivola::game
