/*
 * Connects the Christmas trees to the desktop by giving them callbacks for the pointer, the
 * screens and new windows. Those callbacks go through m_space, which is taken once at construction
 * and again whenever the snow world calls readScreens. Screen frames are read from Qt and
 * converted to global coordinates on the way to the trees.
 */
#include "app/desk_life.h"

#include "core/random_source.h"
#include "trees/tree_panel_window.h"

#include <QGuiApplication>
#include <QScreen>

namespace nivola {

// Members are initialised in declaration order: m_coordinates must be set before it is called to
// fill m_space, and m_figures before the limit snowman that uses it. The tree callbacks capture
// this, so the object must stay at its address.
DeskLife::DeskLife(const Snowballs::Services& services, SnowballFeed& feed, TreeCards& cards)
    : m_coordinates(services.coordinates)
    , m_space(m_coordinates())
    , m_figures(services.figures)
    , m_limitSnowman(m_figures,
          []() -> std::optional<QRect> {
              // The primary screen is looked up at each call, so a change of screens is noticed.
              const QScreen* screen = QGuiApplication::primaryScreen();
              return screen ? std::optional(screen->geometry()) : std::nullopt;
          })
    , m_trees(feed,
          ChristmasTrees::Services{
              .defaults = services.defaults,
              .clock = services.clock,
              .events = services.events,
              .random = RandomSource::system(),
              .settings = services.settings,
              .windows = services.windows,
              .pointer = [this, &input = services.input] { return globalPointer(input, m_space); },
              .screens = [this] { return screens(); },
              .makeWindow = [this] { return std::make_unique<TreePanelWindow>(m_figures, m_space); },
              .cards = &cards,
              .limitSnowman = &m_limitSnowman,
          })
{
}

DeskLife::~DeskLife() = default;

void DeskLife::readScreens(const VisitScreens& /*screens*/, const Ledges& shelves)
{
    // Refreshed before the trees get their shelves, since their callbacks read m_space.
    m_space = m_coordinates();
    m_trees.setShelves(shelves);
}

std::vector<CardScreen> DeskLife::cardScreens() const
{
    std::vector<CardScreen> found;
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* screen : QGuiApplication::screens()) {
        const CardScreen area{
            m_space.toGlobal(QRectF(screen->geometry())), m_space.toGlobal(QRectF(screen->availableGeometry()))};
        // The primary screen goes to the front and the others keep Qt's order: A, B, C with B
        // primary becomes B, A, C.
        if (screen == primary)
            found.insert(found.begin(), area);
        else
            found.push_back(area);
    }
    return found;
}

std::vector<ChristmasTrees::Screen> DeskLife::screens() const
{
    std::vector<ChristmasTrees::Screen> found;
    for (const CardScreen& screen : cardScreens())
        found.push_back({screen.frame, screen.visible});
    return found;
}

} // namespace nivola
