#pragma once

#include "decorations/decoration_kind.h"
#include "news/kept_pictures.h"
#include "onboarding/layer.h"

#include <QImage>
#include <functional>
#include <optional>

namespace nivola::onboarding {

// The decoration pictures the first-run pages borrow, rendered once per kind at two pixels a point
// and kept while the pages are open. A render that gives no picture is not kept, so the next use
// tries again. On any thread, as long as the render may run on any.
class DecorationPictures {
public:
    using Render = std::function<QImage(Decoration kind)>;

    static constexpr double scale = 2;

    // Rendered by the decorations' own drawing unless told otherwise.
    explicit DecorationPictures(Render render = drawnByDecorations);

    // The picture of `kind`; none when it cannot be drawn.
    std::optional<QImage> picture(Decoration kind);
    // Whether the picture of `kind` is drawn and kept.
    bool holds(Decoration kind) const { return m_pictures.holds(kind); }

private:
    static QImage drawnByDecorations(Decoration kind);

    Render m_render;
    KeptPictures<Decoration> m_pictures;
};

} // namespace nivola::onboarding
