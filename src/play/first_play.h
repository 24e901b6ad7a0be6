#pragma once

#include "play/avatar_view.h"
#include "play/layer.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace nivola::platform {
class Clock;
class Compositor;
class Defaults;
} // namespace nivola::platform

namespace nivola::play {

class FirstPlayView;
class Player;

// The gate before online play: a player without a name is asked for one in the first online
// match panel, a frameless window on the dark glass above the others, off the taskbar, centred
// on the primary screen and moved by its background, which takes typing. At most one panel is
// open; the step that waited runs once its save succeeded. GUI thread.
class FirstPlay final : public QObject {
    Q_OBJECT
public:
    static constexpr int cornerRadius = 22;

    struct Services {
        Player& player;
        Defaults& defaults;
        Clock& clock;
        AvatarImages images;
        const Compositor& compositor;
    };

    explicit FirstPlay(Services services, QObject* parent = nullptr);
    ~FirstPlay() override;

    // Refreshes the profile, then runs `then` at once when the player has a name (even an empty
    // one), or opens the panel with it.
    QCoro::Task<> ensureName(std::function<void()> then);
    // Opens a new panel in place of any open one (whose step never runs); `then` runs after a
    // save from this panel succeeded.
    void show(std::function<void()> then);
    // The open panel's window and view, or null.
    QWidget* panel() const { return m_panel; }
    FirstPlayView* view() const;

private:
    void closePanel(const QPointer<QWidget>& panel);

    Services m_services;
    QPointer<QWidget> m_panel;
    QPointer<FirstPlayView> m_view;
};

} // namespace nivola::play
