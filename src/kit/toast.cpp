#include "kit/toast.h"

#include "kit/layer.h"
#include "platform/clock.h"

namespace nivola::kit {

Toast::Toast(Clock& clock, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
{
}

Toast::~Toast() = default;

void Toast::show(const QString& message)
{
    setText(message);
    // Replacing the pending hide cancels it; only the newest message's clock counts.
    m_hiding = m_clock.start(showSeconds, Clock::Repeat::once, [this] { setText(std::nullopt); });
}

void Toast::setText(std::optional<QString> text)
{
    m_text = std::move(text);
    Q_EMIT textChanged(m_text);
}

} // namespace nivola::kit
