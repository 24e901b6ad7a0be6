#include "weather/frame_presenter.h"

#include "platform/render_surface.h"
#include "weather/layer.h"
#include "weather/painted_panel.h"
#include "weather/panel_context.h"

namespace nivola::weather {

namespace {

// Every frame swapped whole; the back buffer then holds nothing known.
class Swaps final : public FramePresenter {
public:
    Swaps(PanelContext& context, bool shaped)
        : m_context(context)
        , m_shaped(shaped)
    {
    }

    bool keepsFrame() const override { return false; }
    bool paintsPieces() const override { return false; }
    void show(const Frame& frame) override
    {
        if (m_shaped)
            m_context.cutTo(frame.area);
        m_context.swap();
    }
    void flush() override { }

private:
    PanelContext& m_context;
    bool m_shaped;
};

// The parts that changed copied from the back buffer, which keeps the frame.
class Copies final : public FramePresenter {
public:
    Copies(PanelContext& context, bool shaped)
        : m_context(context)
        , m_shaped(shaped)
    {
    }

    bool keepsFrame() const override { return m_context.keepsFrame(); }
    bool paintsPieces() const override { return false; }
    void show(const Frame& frame) override
    {
        if (m_shaped)
            m_context.cutTo(frame.area);
        m_context.copyParts(frame.changed.value_or(m_context.whole()));
    }
    void flush() override { }

private:
    PanelContext& m_context;
    bool m_shaped;
};

// Shown from shared memory, with the pieces painted in; copies once the X server refuses a frame.
class Paints final : public FramePresenter {
public:
    Paints(PanelContext& context, std::unique_ptr<PaintedPanel> painted, const PaintedPieces* pieces, bool shaped)
        : m_context(context)
        , m_painted(std::move(painted))
        , m_pieces(pieces)
        , m_fallback(context, shaped)
        , m_shaped(shaped)
    {
    }

    bool keepsFrame() const override { return m_context.keepsFrame(); }
    bool paintsPieces() const override { return m_painted && m_pieces; }
    void show(const Frame& frame) override
    {
        if (!m_painted) {
            m_fallback.show(frame);
            return;
        }
        if (m_shaped)
            m_context.cutTo(frame.area);
        if (m_painted->show(*m_context.context().functions(), frame.pixels, frame.changed, m_pieces)) {
            m_context.shownElsewhere();
            m_flush = true;
            return;
        }
        // The window now shows nothing known: all of it goes again.
        m_painted.reset();
        m_fallback.show({frame.pixels, std::nullopt, frame.area});
    }
    void flush() override
    {
        if (m_flush)
            m_painted->flush();
        m_flush = false;
    }

private:
    PanelContext& m_context;
    std::unique_ptr<PaintedPanel> m_painted; // none once the X server refused a frame
    const PaintedPieces* m_pieces;
    Copies m_fallback;
    bool m_shaped;
    bool m_flush = false; // a frame shown is still to be handed over
};

} // namespace

std::unique_ptr<FramePresenter> FramePresenter::choose(
    PanelContext& context, const RenderSurface& surface, const Panel& panel)
{
    if (panel.swapsPace || !panel.drawsOver || !context.canShowParts())
        return std::make_unique<Swaps>(context, panel.shaped);
    if (panel.software && surface.nativeNow() != 0) {
        if (std::unique_ptr<PaintedPanel> painted = PaintedPanel::open(surface.nativeNow()))
            return std::make_unique<Paints>(context, std::move(painted), panel.pieces, panel.shaped);
    }
    return std::make_unique<Copies>(context, panel.shaped);
}

} // namespace nivola::weather
