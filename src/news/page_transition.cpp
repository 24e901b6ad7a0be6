/*
 * Plays a page change on a spring: start() rewinds it and wakes the ticker, each tick steps it and
 * calls `m_moved`, and finish() cuts the run short.
 */
#include "news/page_transition.h"

#include "news/layer.h"

namespace nivola::news {

PageTransition::PageTransition(Clock& clock, double response, double dampingFraction, std::function<void()> moved)
    : m_spring(response, dampingFraction, 1.0)
    , m_ticker(clock,
          [this](double seconds) {
              m_spring.step(seconds);
              m_running = !m_spring.settled();
              // Lands on 1, so the last `m_moved` reads the end itself.
              if (!m_running)
                  m_spring.jump(1.0);
              m_moved();
              return m_running;
          })
    , m_moved(std::move(moved))
{
}

void PageTransition::start()
{
    m_spring.jump(0.0);
    m_spring.setTarget(1.0);
    m_running = true;
    m_ticker.wake();
}

void PageTransition::finish()
{
    if (!running())
        return;
    m_ticker.stop();
    // Cleared before `m_moved`, whose callee then finds running() false.
    m_running = false;
    m_spring.jump(1.0);
    m_moved();
}

} // namespace nivola::news
