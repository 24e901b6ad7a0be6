/*
 * Builds the visitors from one set of services and joins them by callbacks that look at the other
 * visitors when called. Santa learns through them whether a wish is flying, what stands in his way
 * and whether he may give; the elves ask the gate, the yeti asks about the elves, and a load
 * landing on the train can set the yeti off. The snow world steps what `inhabitants` returns,
 * while the wish's trip keeps its own timer.
 */
#include "visitors/visitors.h"

#include "core/app_settings.h"
#include "core/attention_queue.h"
#include "visitors/desk_snowmen.h"
#include "visitors/layer.h"

namespace nivola::visitors {

// The callbacks capture `this` and reach members built later: Santa's name the wish and the gifts.
// None of them may be called before the constructor ends.
Visitors::Visitors(const Services& services)
    : m_services(services)
    , m_santa({
          .santa = {services.defaults, services.clock, services.events, services.random},
          .attention = services.attention,
          .figures = services.figures,
          .space = services.space,
          // Santa's own sleigh waits out of sight while a wish's flies.
          .waits = [this] { return m_wish.flying(); },
          .standing = [this] { return standing(); },
          .mayGive = [this] { return m_gifts.mayGive(); },
          .gave = [this](QPointF point) { m_gifts.dropGift(point); },
      })
    , m_train({
          .train = {services.defaults, services.clock, services.events, services.random},
          .attention = services.attention,
          .figures = services.figures,
          .space = services.space,
          .askReview = services.askReview,
          .landed = [this] { trainLanded(); },
      })
    , m_elves({
          .elves = {services.feed, services.events, services.random},
          .clock = services.clock,
          .attention = services.attention,
          .figures = services.figures,
          .space = services.space,
          .settings = services.settings,
          .mayStart = [this] { return elvesGate().open(); },
          .built = services.elvesBuilt,
      })
    , m_wish({
          .clock = services.clock,
          .events = services.events,
          .attention = services.attention,
          .random = services.random,
          .figures = services.figures,
          .coordinates = services.coordinates,
          .santaVisible = [this] { return m_santa.visible(); },
          .displaysAsleep = services.displaysAsleep,
          .reduceMotion = services.reduceMotion,
      })
    , m_plough({
          .events = services.events,
          .random = services.random,
          .attention = services.attention,
          .figures = services.figures,
          .space = services.space,
          .feed = services.feed,
          .settings = services.settings,
      })
    , m_yeti({
          .feed = services.feed,
          .events = services.events,
          .random = services.random,
          .clock = services.clock,
          .attention = services.attention,
          .figures = services.figures,
          .space = services.space,
          .settings = services.settings,
          .snowmen = services.snowmen,
          .trees = services.trees,
          // No yeti visit begins while the elves are on stage.
          .kept = [this] { return m_elves.onStage(); },
      })
    , m_gifts({
          .defaults = services.defaults,
          .clock = services.clock,
          .events = services.events,
          .random = services.random,
          .figures = services.figures,
          .space = services.space,
          .feed = services.feed,
          .askReview = services.askReview,
      })
{
}

Visitors::~Visitors() = default;

std::array<DeskInhabitant*, 6> Visitors::inhabitants()
{
    // The wish's trip is left out, since its own timer moves it.
    return {&m_plough, &m_train, &m_santa, &m_yeti, &m_gifts, &m_elves};
}

ElvesGate Visitors::elvesGate() const
{
    const DeskSnowmen* snowmen = m_services.snowmen;
    const Yeti* yeti = m_yeti.model();
    const Snowplough* plough = m_plough.model();
    // An absent yeti, plough, snowmen or fight callback counts as quiet and does not shut the
    // gate. Absent settings count as snowballs off, so the elves then start only when sent. With
    // all else quiet, 27 balls leave the gate open and 28 shut it.
    return {
        .snowballs = m_services.settings && m_services.settings->snowballs(),
        .sent = m_elves.model().sent(),
        .yetiVisit = yeti && yeti->run(),
        .fightBout = m_services.fightBout && m_services.fightBout(),
        .ploughRun = plough && plough->run(),
        .trainRun = m_train.model().run().has_value(),
        .dragged = snowmen && snowmen->dragged(),
        .balls = snowmen ? snowmen->ballCount() : 0,
    };
}

std::vector<Obstacle> Visitors::standing() const
{
    // Gathered anew at each call. When Santa asks during his own step, the plough and the train
    // have already moved in this frame, while the elves, who step last, still stand where the
    // frame before left them.
    std::vector<Obstacle> standing = m_plough.obstacles();
    const std::vector<Obstacle> elves = m_elves.obstacles();
    standing.insert(standing.end(), elves.begin(), elves.end());
    const std::vector<Obstacle> train = m_train.obstacles();
    standing.insert(standing.end(), train.begin(), train.end());
    return standing;
}

void Visitors::trainLanded()
{
    // Called from within the train's step, so the yeti, who steps later, hears of the chase before
    // his own step in the same frame.
    if (m_services.snowmen && !m_services.snowmen->riders().empty())
        m_yeti.chaseTrain();
}

} // namespace nivola::visitors
