#pragma once

#include "platform/compositor.h"
#include "support/layer.h"

namespace nivola::test {

// A compositor that comes and goes, and blurs or not, when the test says.
class ManualCompositor final : public Compositor {
public:
    explicit ManualCompositor(bool active = true, bool blurs = false)
        : m_active(active)
        , m_blurs(blurs)
    {
    }

    bool active() const override { return m_active; }
    bool blursBehind() const override { return m_active && m_blurs; }
    void set(bool active)
    {
        if (active == m_active)
            return;
        m_active = active;
        Q_EMIT activeChanged(active);
    }
    void setBlurs(bool blurs)
    {
        if (blurs == m_blurs)
            return;
        m_blurs = blurs;
        Q_EMIT blurChanged(blursBehind());
    }

private:
    bool m_active;
    bool m_blurs;
};

} // namespace nivola::test
