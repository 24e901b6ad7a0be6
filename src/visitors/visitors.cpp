#include "visitors/visitors.h"

#include "core/app_settings.h"
#include "core/attention_queue.h"
#include "core/language_choice.h"
#include "core/random_source.h"
#include "core/settings_mirrors.h"
#include "core/usage_events.h"
#include "desk/snowball_panel.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "texts/strings.h"
#include "visitors/desk_snowmen.h"
#include "visitors/elves/elves_show.h"
#include "visitors/gift/gift_panel.h"
#include "visitors/gift/quote.h"
#include "visitors/gift/quote_card.h"
#include "visitors/layer.h"
#include "visitors/santa/santa_panel.h"
#include "visitors/snowplough/snowplough_panel.h"
#include "visitors/train/train_panel.h"
#include "visitors/yeti/yeti_panel.h"
#include "weather/snowball_feed.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>
#include <variant>

namespace nivola::visitors {

using namespace Qt::StringLiterals;

Visitors::Visitors(const Services& services)
    : m_services(services)
    , m_santa({services.defaults, services.clock, services.events, services.random})
    , m_trainLook(trainLook(services.defaults))
    , m_train({services.defaults, services.clock, services.events, services.random}, m_trainLook)
    , m_elves({services.feed, services.events, services.random})
    , m_wish({
          .clock = services.clock,
          .events = services.events,
          .attention = services.attention,
          .random = services.random,
          .figures = services.figures,
          .coordinates = services.coordinates,
          .santaVisible = [this] { return santaVisible(); },
          .displaysAsleep = services.displaysAsleep,
          .reduceMotion = services.reduceMotion,
      })
{
    if (services.feed && services.settings)
        m_plough.emplace(Snowplough::Services{*services.feed, *services.settings, services.events, services.random});
    if (services.feed)
        m_yeti.emplace(Yeti::Services{*services.feed, services.random});
    m_elves.setShow(std::make_unique<ElvesShow>(services.figures, services.space, services.settings));
}

Visitors::~Visitors() = default;

void Visitors::start(double now)
{
    m_started = true;
    if (!m_services.attention.focusHeld())
        resume(now);
}

void Visitors::stop()
{
    m_started = false;
    if (m_plough)
        m_plough->stop();
    hidePlough();
    m_santa.stop();
    hideSanta();
    keepTrainEvents(m_train.stop());
    hideTrain();
    // Unopened letters stay in the train's queue and come again.
    m_letters.clear();
    if (m_yeti)
        m_yeti->stop();
    m_yetiChasing = false;
    hideYeti();
    m_elves.stop();
    removeGift();
    m_card.reset();
}

void Visitors::pause(double now)
{
    if (m_plough)
        m_plough->pause(now);
    hidePlough();
    m_santa.pause(now);
    hideSanta();
    keepTrainEvents(m_train.pause(now));
    hideTrain();
    if (m_yeti)
        m_yeti->pause();
    hideYeti();
    m_elves.pause();
}

void Visitors::resume(double now)
{
    if (m_plough)
        m_plough->resume(now);
    m_santa.resume(now);
    m_train.resume(now);
    if (m_yeti)
        m_yeti->resume();
    m_elves.resume();
}

void Visitors::sendPlough(bool onDock)
{
    m_services.events.capture(u"snowplough visit"_s, {{u"how"_s, u"sent"_s}, {u"on_dock"_s, onDock}});
    if (m_plough)
        m_plough->sent = onDock;
}

void Visitors::sendTrain()
{
    m_train.sendVisit();
}

Train::Summons Visitors::summonTrain()
{
    if (!m_started || m_services.attention.focusHeld())
        return Train::Summons::noSnow;
    return m_train.summon(m_services.clock.now());
}

void Visitors::sendElves(std::optional<Elves::Ending> ending)
{
    m_elves.send(ending);
}

ElvesGate Visitors::elvesGate() const
{
    const DeskSnowmen* snowmen = m_services.snowmen;
    return {
        .snowballs = m_services.settings && m_services.settings->snowballs(),
        .sent = m_elves.sent(),
        .yetiVisit = m_yeti && m_yeti->run(),
        .fightBout = m_services.fightBout && m_services.fightBout(),
        .ploughRun = m_plough && m_plough->run(),
        .trainRun = m_train.run().has_value(),
        .dragged = snowmen && snowmen->dragged(),
        .balls = snowmen ? snowmen->ballCount() : 0,
    };
}

void Visitors::sendSanta(bool onDock)
{
    m_services.events.capture(u"santa visit"_s, {{u"how"_s, u"sent"_s}, {u"on_dock"_s, onDock}});
    m_santa.sent = onDock;
}

void Visitors::step(const DeskScene& scene)
{
    if (!m_started || scene.focusHeld)
        return;
    if (scene.pointer)
        m_pointer = scene.pointer->position;
    m_screens = scene.screens.shown;
    // The plough and the train go before Santa, who lifts over them; the yeti's and the elves'
    // turns come around theirs.
    if (m_plough)
        showPlough(m_plough->step(scene.screens.plough, scene.now, scene.dt));
    stepTrain(scene);
    if (m_wish.flying()) {
        // Santa's own sleigh waits out of sight and shows again where it stands once the wish
        // is carried off.
        hideSanta();
    } else {
        std::vector<Obstacle> obstacles = scene.obstacles;
        const std::vector<Obstacle> ours = this->obstacles();
        obstacles.insert(obstacles.end(), ours.begin(), ours.end());
        const bool mayGive = !m_gift && Gift::isDue(m_services.defaults, m_services.clock);
        const Santa::Frame santa
            = m_santa.step(scene.screens.visit, scene.screens.shown, obstacles, mayGive, scene.now, scene.dt);
        showSanta(santa.pose);
        if (santa.drop)
            dropGift(*santa.drop);
    }
    // The snowman fight steps before the visitors; the elves come after the yeti.
    stepYeti(scene);
    stepGift(scene);
    stepLetters(scene);
    // Last, so that they start only when nobody else is on stage.
    leaveStanding(m_elves.step(scene.screens.visit, elvesGate().open(), scene.now, scene.dt).built);
}

void Visitors::leaveStanding(const std::optional<Elves::Built>& built)
{
    if (built && m_services.elvesBuilt)
        m_services.elvesBuilt(built->snowman, built->x, built->screen);
}

void Visitors::dropGift(QPointF point)
{
    m_services.events.capture(u"gift left"_s);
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

void Visitors::openGift(QPointF point)
{
    // The window goes at once; the model and the window themselves at the next frame, out of
    // the press that opened them.
    if (m_giftPanel)
        m_giftPanel->close();
    if (m_gift && m_services.askReview)
        m_services.askReview(Gift::name(m_gift->look), Gift::reviewDelay);
    const auto screen = std::find_if(
        m_screens.begin(), m_screens.end(), [point](const VisitScreen& each) { return frameHolds(each.frame, point); });
    if (screen == m_screens.end())
        return;
    if (m_services.feed) {
        const QPointF inScreen = point - screen->frame.topLeft();
        m_services.feed->addBurst(
            {{float(inScreen.x()), float(inScreen.y())}, float(openBurstArea), {}}, screen->frame);
    }
    const Language language = currentLanguage();
    const Strings::Gift& lines = strings(language).gift;
    const std::array thanks{lines.hoHoHo, lines.thanksSanta, lines.jingleOn, lines.sleighOn};
    const auto pick = std::min(std::size_t(m_services.random.uniform(0, double(thanks.size()))), thanks.size() - 1);
    showCard(quotes::next(language, m_services.defaults, m_services.random), std::nullopt, thanks[pick], point);
}

void Visitors::showCard(const Quote& quote, const std::optional<QString>& badge, const QString& thanks, QPointF point)
{
    const auto screen = std::find_if(
        m_screens.begin(), m_screens.end(), [point](const VisitScreen& each) { return frameHolds(each.frame, point); });
    const VisitScreen* on = screen != m_screens.end() ? &*screen : (m_screens.empty() ? nullptr : &m_screens.front());
    if (!on)
        return;
    m_card.reset();
    const FigureWindow::Services& figures = m_services.figures;
    m_card = std::make_unique<QuoteCard>(
        QuoteCard::Services{figures.levels, figures.compositor, figures.clock, m_services.space}, quote, badge, thanks,
        point, *on);
}

void Visitors::dropLetter(const QString& note, const QString& from, QPointF point, std::function<void()> opened)
{
    Letter letter{
        std::make_unique<Gift>(Gift::Look::letter, point, m_services.events), nullptr, note, from, std::move(opened)};
    Gift* gift = letter.gift.get();
    gift->opened = [this, gift](QPointF at) { openLetter(gift, at); };
    letter.panel = std::make_unique<GiftPanel>(gift->look, m_services.figures, m_services.space);
    letter.panel->pressed = [this, gift] {
        if (m_pointer)
            gift->press(*m_pointer);
    };
    letter.panel->released = [gift] { gift->release(); };
    m_letters.push_back(std::move(letter));
}

void Visitors::openLetter(Gift* letter, QPointF point)
{
    const auto found = std::ranges::find(m_letters, letter, [](const Letter& each) { return each.gift.get(); });
    if (found == m_letters.end())
        return;
    // The window goes at once; the letter itself at the next frame, out of the press that opened it.
    found->panel->close();
    if (m_services.askReview)
        m_services.askReview(Gift::name(letter->look), Gift::reviewDelay);
    showCard(Quote{found->note, std::nullopt}, strings(currentLanguage()).friends.fromName(found->from), {}, point);
    if (found->opened)
        found->opened();
}

void Visitors::stepLetters(const DeskScene& scene)
{
    std::erase_if(m_letters, [](const Letter& letter) { return letter.gift->isOpen(); });
    for (Letter& letter : m_letters) {
        if (scene.pointer && scene.pointer->leftButtonDown)
            letter.gift->drag(scene.pointer->position);
        letter.panel->setGrabbing(letter.gift->dragging());
        letter.panel->show(letter.gift->step(scene.screens.shown, scene.now, scene.dt));
    }
}

void Visitors::stepGift(const DeskScene& scene)
{
    if (!m_gift)
        return;
    if (m_gift->isOpen()) {
        removeGift();
        return;
    }
    if (scene.pointer && scene.pointer->leftButtonDown)
        m_gift->drag(scene.pointer->position);
    m_giftPanel->setGrabbing(m_gift->dragging());
    m_giftPanel->show(m_gift->step(scene.screens.shown, scene.now, scene.dt));
}

void Visitors::removeGift()
{
    if (m_giftPanel)
        m_giftPanel->close();
    m_giftPanel.reset();
    m_gift.reset();
}

std::vector<Obstacle> Visitors::obstacles() const
{
    std::vector<Obstacle> standing;
    if (const std::optional<Obstacle> plough = m_plough ? m_plough->obstacle() : std::nullopt)
        standing.push_back(*plough);
    const std::vector<Obstacle> elves = m_elves.obstacles();
    standing.insert(standing.end(), elves.begin(), elves.end());
    if (const std::optional<Obstacle> train = m_train.obstacle())
        standing.push_back(*train);
    return standing;
}

std::optional<PloughRun> Visitors::ploughRun() const
{
    return m_plough ? m_plough->ploughRun() : std::nullopt;
}

void Visitors::showPlough(const Snowplough::Frame& frame)
{
    if (frame.swapped)
        std::swap(m_ploughPanels[0], m_ploughPanels[1]);
    const std::array<const std::optional<Snowplough::Pose>*, 2> poses{&frame.run, &frame.trail};
    for (std::size_t i = 0; i < m_ploughPanels.size(); ++i) {
        const std::optional<Snowplough::Pose>& pose = *poses[i];
        if (pose && !m_ploughPanels[i])
            m_ploughPanels[i] = std::make_unique<SnowploughPanel>(m_services.figures, m_services.space);
        if (!m_ploughPanels[i])
            continue;
        if (i == 0 && (frame.arrived || frame.swapped))
            m_ploughPanels[i]->arrive();
        m_ploughPanels[i]->show(pose);
    }
}

void Visitors::hidePlough()
{
    for (const std::unique_ptr<SnowploughPanel>& panel : m_ploughPanels) {
        if (panel)
            panel->hide();
    }
}

void Visitors::stepTrain(const DeskScene& scene)
{
    const std::optional<Delivery> delivery = deliveries ? deliveries() : std::nullopt;
    Train::Frame frame = m_train.step(scene.screens.visit, scene.screens.shown, delivery, scene.now, scene.dt);
    for (const Train::Event& event : frame.events) {
        if (std::holds_alternative<Train::Delivered>(event) && m_services.askReview)
            m_services.askReview(u"train"_s, Train::reviewDelay);
        // The user's snowman settled on the wagon: the yeti runs after it.
        if (std::holds_alternative<Train::Landed>(event) && m_services.snowmen && !m_services.snowmen->riders().empty())
            chaseTrain();
    }
    // What nobody took by this step is of use to nobody.
    m_trainEvents.erase(m_trainEvents.begin(), m_trainEvents.begin() + std::ptrdiff_t(m_trainEventsKept));
    keepTrainEvents(std::move(frame.events));
    m_trainEventsKept = m_trainEvents.size();
    showTrain(frame);
}

void Visitors::keepTrainEvents(Train::Events events)
{
    m_trainEvents.insert(
        m_trainEvents.end(), std::make_move_iterator(events.begin()), std::make_move_iterator(events.end()));
}

Train::Events Visitors::takeTrainEvents()
{
    m_trainEventsKept = 0;
    return std::exchange(m_trainEvents, {});
}

void Visitors::showTrain(const Train::Frame& frame)
{
    if (frame.swapped)
        std::swap(m_trainPanels[0], m_trainPanels[1]);
    const std::array<const std::optional<TrainPose>*, 2> poses{&frame.run, &frame.trail};
    for (std::size_t i = 0; i < m_trainPanels.size(); ++i) {
        const std::optional<TrainPose>& pose = *poses[i];
        if (!pose) {
            if (m_trainPanels[i])
                m_trainPanels[i]->hide();
            continue;
        }
        if (!m_trainPanels[i]) {
            m_trainPanels[i] = std::make_unique<TrainPanel>(m_trainLook, m_services.figures, m_services.space);
        }
        m_trainPanels[i]->show(*pose);
    }
}

void Visitors::hideTrain()
{
    for (const std::unique_ptr<TrainPanel>& panel : m_trainPanels) {
        if (panel)
            panel->hide();
    }
}

bool Visitors::santaVisible() const
{
    return std::any_of(m_santaPanels.begin(), m_santaPanels.end(),
        [](const std::unique_ptr<SantaPanel>& panel) { return panel->visible(); });
}

void Visitors::showSanta(const std::optional<Santa::Pose>& pose)
{
    if (!pose) {
        hideSanta();
        return;
    }
    while (m_santaPanels.size() < pose->pieces.size())
        m_santaPanels.push_back(
            std::make_unique<SantaPanel>(m_services.figures, m_services.space, currentThingsBehindWindows));
    for (std::size_t i = 0; i < m_santaPanels.size(); ++i) {
        if (i < pose->pieces.size())
            m_santaPanels[i]->show(pose->pieces[i], *pose);
        else
            m_santaPanels[i]->hide();
    }
}

void Visitors::hideSanta()
{
    for (const std::unique_ptr<SantaPanel>& panel : m_santaPanels)
        panel->hide();
}

} // namespace nivola::visitors
