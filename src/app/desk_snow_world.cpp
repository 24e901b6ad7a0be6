/*
 * Builds the desk snow world and ties its parts together; after the constructor, the work is done
 * by the members and the callbacks handed to them. The members are built in the order the header
 * declares them: the press watchers, the cards, m_snowballs, and then the trees, fight, visitors
 * and friends' train that live in it. Several callbacks look at members that are built later,
 * which is fine only because they look when called, not when made. Reordering the members in the
 * header therefore changes what is ready when.
 */
#include "app/desk_snow_world.h"

#include "app/layer.h"
#include "core/random_source.h"
#include "platform/accessibility_options.h"
#include "platform/desktop.h"
#include "platform/global_pointer.h"
#include "platform/screen_state.h"
#include "trees/tree_panel_window.h"

#include <QGuiApplication>
#include <QScreen>

namespace nivola::app {

namespace {

// The values go in by position, so they must keep the field order of CardWindow::Services. Each
// card is passed its own `clicks`, while the other three are shared.
CardWindow::Services cardWindows(const Snowballs::Services& services, OutsideClicks& clicks)
{
    return {services.figures.levels, services.figures.compositor, clicks, services.coordinates};
}

// Takes the services by value, so the caller's stay as they were and only the copy for m_snowballs
// points at the cards. The cards must already exist here, which is why m_snowmanCards is declared
// before m_snowballs.
Snowballs::Services withCards(Snowballs::Services services, DressCards& cards)
{
    services.cards = &cards;
    return services;
}

// The limit snowman gets this as a function, so the geometry is read at each call and follows a
// change of the main screen. Without a screen the answer is none, not an empty rectangle.
std::optional<QRect> primaryScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? std::optional(screen->geometry()) : std::nullopt;
}

} // namespace

// Without a desktop, the displays count as awake, motion is not reduced, and the train gets
// m_noFrontmost, which is declared just before it for that reason. A given desktop is kept by
// pointer in the callbacks and must outlive this world, as must the input that the trees' pointer
// callback refers to. The fight and the visitors ask about each other through callbacks: the fight
// is held while the elves are on stage, and the visitors can see whether a bout is on.
DeskSnowWorld::DeskSnowWorld(const Snowballs::Services& services, const Desktop* desktop,
    std::function<void(const QString& reason, double delay)> askReview)
    : m_snowmanClicks(OutsideClicks::make())
    , m_treeClicks(OutsideClicks::make())
    , m_snowmanCards({
          .window = cardWindows(services, *m_snowmanClicks),
          .events = services.events,
          .clock = services.clock,
          .screens = [this] { return deskScreens(m_snowballs.space()); },
      })
    , m_treeCards({
          .window = cardWindows(services, *m_treeClicks),
          .random = RandomSource::system(),
          .clock = services.clock,
      })
    , m_snowballs(withCards(services, m_snowmanCards))
    , m_figures(services.figures)
    , m_limitSnowman(m_figures, &primaryScreen)
    , m_trees(m_snowballs.feed(),
          ChristmasTrees::Services{
              .defaults = services.defaults,
              .clock = services.clock,
              .events = services.events,
              .random = RandomSource::system(),
              .settings = services.settings,
              .windows = services.windows,
              .pointer = [this, &input = services.input] { return globalPointer(input, m_snowballs.space()); },
              .screens = [this] { return deskScreens(m_snowballs.space()); },
              .makeWindow = [this] { return std::make_unique<TreePanelWindow>(m_snowballs.boards()); },
              .cards = &m_treeCards,
              .limitSnowman = &m_limitSnowman,
          })
    , m_fight({
          .feed = m_snowballs.feed(),
          .defaults = services.defaults,
          .clock = services.clock,
          .events = services.events,
          .attention = services.attention,
          .random = RandomSource::system(),
          .figures = services.figures,
          .coordinates = services.coordinates,
          .held = [this] { return m_visitors.elves().onStage(); },
      })
    , m_visitors({
          .defaults = services.defaults,
          .clock = services.clock,
          .events = services.events,
          .attention = services.attention,
          .random = RandomSource::system(),
          .figures = services.figures,
          .space = m_snowballs.space(),
          .coordinates = services.coordinates,
          .displaysAsleep = [desktop] { return desktop && desktop->screen().displaysAsleep(); },
          .reduceMotion = [desktop] { return desktop && desktop->accessibility().reduceMotion(); },
          .feed = &m_snowballs.feed(),
          .askReview = std::move(askReview),
          .settings = &services.settings,
          .snowmen = &m_snowmen,
          .trees = &m_trees,
          .fightBout = [this] { return m_fight.bout().has_value(); },
          .elvesBuilt = [this](const SentSnowman& snowman, double x,
                            const QRectF& screen) { m_snowballs.elvesBuilt(snowman, x, screen); },
      })
    , m_friendsTrain({
          .train = m_visitors.train(),
          .letters = m_visitors.gifts(),
          .snowmen = m_snowmen,
          .defaults = services.defaults,
          .events = services.events,
          .figures = services.figures,
          .frontmost = desktop ? desktop->frontmost() : m_noFrontmost,
          .space = m_snowballs.space(),
          .trees = &m_trees,
          .feed = &m_snowballs.feed(),
      })
{
    // The fight steps after the trees and sees them where they stood; the visitors see the
    // fighters where they stood.
    m_snowballs.addInhabitant(m_trees);
    m_snowballs.addInhabitant(m_fight);
    // The visitors join in the order m_visitors lists them, so changing that list also changes
    // which of them steps first.
    for (DeskInhabitant* visitor : m_visitors.inhabitants())
        m_snowballs.addInhabitant(*visitor);
    // After the visitors: it acts on what their train did in the same frame.
    m_snowballs.addInhabitant(m_friendsTrain);
    // The cards' send buttons call the train for their snowman or tree.
    m_snowballs.sender
        = [this](int baseId) { return m_friendsTrain.sendFromCard(baseId, SendBubbleModel::Picked::Kind::snowman); };
    // The kind goes along because the id alone does not say whether it means a snowman or a tree.
    // Both senders are set here in the body, when m_friendsTrain, the last member, exists.
    m_trees.sender = [this](int id) { return m_friendsTrain.sendFromCard(id, SendBubbleModel::Picked::Kind::tree); };
}

DeskSnowWorld::~DeskSnowWorld() = default;

} // namespace nivola::app
