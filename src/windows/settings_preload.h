#pragma once

#include "windows/layer.h"

#include <QObject>
#include <QPointer>
#include <cstddef>
#include <functional>
#include <vector>

class QWidget;

namespace nivola::windows {

// Loads, while the GUI thread is idle, what the settings tab would otherwise load as it is first
// opened: the fonts it draws its general page in, each size and weight with its texts shaped and
// its glyphs drawn once, and the ground strip's snow bank. Qt keeps fonts, shapes and glyphs for
// the thread, and the strip keeps its bank, so the tab made later finds them ready. One step at a
// time, a few milliseconds each, once a process; it stops when `view` goes.
class SettingsPreload final : public QObject {
    Q_OBJECT
public:
    // Starts after the events waiting now, so after the frame `view` is about to paint.
    explicit SettingsPreload(QWidget& view);

    // Whether everything was loaded once in this process.
    static bool done();
    // The steps left.
    std::size_t left() const { return m_steps.size() - m_next; }

private:
    void step();

    QPointer<QWidget> m_view;
    std::vector<std::function<void()>> m_steps;
    std::size_t m_next = 0;
};

} // namespace nivola::windows
