#pragma once

#include "platform/compositor.h"
#include "support/layer.h"

namespace nivola::test {

// A compositor that comes and goes when the test says.
class ManualCompositor final : public Compositor {
public:
    explicit ManualCompositor(bool active = true)
        : m_active(active)
    {
    }

    bool active() const override { return m_active; }
    void set(bool active)
    {
        if (active == m_active)
            return;
        m_active = active;
        Q_EMIT activeChanged(active);
    }

private:
    bool m_active;
};

} // namespace nivola::test
