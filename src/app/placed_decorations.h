#pragma once

#include "app/layer.h"
#include "app/ports/desk_decorations.h"
#include "decorations/decorations.h"

#include <functional>
#include <utility>

namespace nivola::app {

// The placed decorations (`Decorations`) as the shell calls them. GUI thread only.
class PlacedDecorations final : public DeskDecorations {
public:
    explicit PlacedDecorations(Decorations::Services services);

    void setPlantTree(std::function<void()> plantTree) override { m_decorations.plantTree = std::move(plantTree); }
    void setOn(bool on) override { m_decorations.setOn(on); }
    int savedCount() const override { return m_decorations.savedCount(); }

    Decorations& decorations() { return m_decorations; }

private:
    Decorations m_decorations;
};

} // namespace nivola::app
