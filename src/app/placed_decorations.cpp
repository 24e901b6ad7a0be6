/*
 * Hands the services over to the decorations it holds, by move.
 */
#include "app/placed_decorations.h"

#include "app/layer.h"

namespace nivola::app {

PlacedDecorations::PlacedDecorations(Decorations::Services services)
    : m_decorations(std::move(services))
{
}

} // namespace nivola::app
