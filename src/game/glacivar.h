#pragma once

#include "deskkit/desk_clock.h"
#include "game/game_scene.h"
#include "game/layer.h"
#include "game/scene/scene_renderer.h"
#include "kit/later_deletions.h"
#include "platform/figure_window_control.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <QWindow>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QBackingStore;
class QScreen;

namespace nivola::core {
class AttentionQueue;
} // namespace nivola::core

namespace nivola::platform {
class Compositor;
class InputState;
class PartsPresenter;
class WindowLevels;
class ClockTimer;
} // namespace nivola::platform

namespace nivola::game {

class MatchLink;
class StripChat;

// The strip's window: a desk window painted from the game scene, repainting only what changed.
// It takes the pointer only where its input region lets it. An online match's chat is drawn in
// it, over the scene, so the lane shows wherever the chat draws nothing.
// On X11, while a compositor blends the window and nothing lies over the scene, the changes go to
// the window through memory shared with the X server, past Qt's repaint (its wait on the server,
// clearing, copy and flush at each of sixty frames a second). Qt paints the changes while
// something lies over them, and all the window when it is exposed after frames went past it, as
// its own copy is out of date then. Without a compositor each frame cuts the window to what it
// draws, which exposes it: Qt paints the changes then.
class GamePanel final : public QWidget {
    Q_OBJECT
public:
    explicit GamePanel(GameScene& scene);
    ~GamePanel() override;

    // Paints what changed in the scene since the last call; whether anything did. `composited`:
    // a compositor blends the window now.
    bool paintChanges(bool composited);
    // What the last paint drew on, in points (y down).
    QRegion drawnArea() const;
    // The scene as last painted, which the window shows.
    const QImage& picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Hands the changed parts (pixels) to the window through shared memory; false where Qt must
    // paint them: nothing shares memory here, or something lies over the scene.
    bool showInParts(const std::vector<QRect>& pixels);

    GameScene& m_scene;
    SceneRenderer m_renderer;
    QImage m_picture;
    std::unique_ptr<PartsPresenter> m_presenter;
    std::uint32_t m_presenterWindow = 0; // the native window it was opened for, once tried
    bool m_shownPastQt = false; // since Qt last painted all the window
};

// The small tab the hidden strip leaves at the bottom right of the primary screen.
class GameTab final : public QWindow {
    Q_OBJECT
public:
    explicit GameTab(std::function<void()> open);
    ~GameTab() override;

    const QString& title() const { return m_title; }

protected:
    void exposeEvent(QExposeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void paint();

    std::function<void()> m_open;
    QString m_title;
    std::unique_ptr<QBackingStore> m_store;
};

// The game strip: the panel across the bottom of the primary screen with its scene, slid in on
// opening, hidden behind its tab and back, faded out on closing. While open it holds the user's
// attention. Clicks reach the windows below everywhere but the game's buttons and panels.
class Glacivar final : public QObject {
    Q_OBJECT
public:
    static constexpr double stripHeight = GameScene::height;
    static constexpr double pointerInterval = 1.0 / 30; // s
    static constexpr double slideInTime = 0.3; // s
    static constexpr double hideTime = 0.25; // s
    static constexpr double closeTime = 0.2; // s

    struct Services {
        GameScene::Services scene;
        WindowLevels& levels;
        Compositor& compositor;
        InputState& input;
        AttentionQueue& attention;
        // The desk's frames, which the strip steps on: a compositor then blends its changes
        // with the weather's and the desk's in one paint.
        DeskClock& frames;
    };

    // Opens a strip at once: against the computer without a link.
    Glacivar(Services services, MatchLink* link = nullptr, StripChat* chat = nullptr);
    ~Glacivar() override;

    // The strip in Qt's coordinates: the primary screen's full width, 344 pt at its bottom
    // (1440 x 900 at the origin without screens).
    static QRect stripFrame();

    // Brings a hidden strip back; nothing while it shows.
    void open();
    void hide();
    // Final: the strip is not used again. `closed` follows once it has faded out.
    void close();
    bool hidden() const { return m_hidden; }
    bool closing() const { return m_closing; }

    // One frame at the clock's time; each of the desk's frames calls it while the strip shows.
    void frame();
    // One reading of the pointer; the pointer timer calls it.
    void pointerTick();
    // Follows a change of the screens.
    void screensChanged();

    GameScene& scene() { return *m_scene; }
    GamePanel& panel() { return *m_panel; }
    GameTab* tab() const { return m_tab.get(); }
    // The chat of an online match while its view is there.
    StripChat* chat() const { return m_chatView ? m_chat : nullptr; }
    bool framesRunning() const { return m_frames != nullptr; }
    bool pointerRunning() const { return m_pointer != nullptr; }

Q_SIGNALS:
    // The scene's close button was pressed; the owner closes and forgets the strip.
    void closeRequested();
    // The fade after `close` is over.
    void closed();

private:
    void slideIn();
    void followPointer();
    void followFrames();
    // Takes the tab away; later, since the tab's own press may be what brings the strip back.
    void dropTab();
    void tween(QRect to, double opacity, double seconds, bool easeOut, const std::function<void()>& done);
    void showTab();
    void watchScreens();
    void placeChat();
    void closeChat();

    Services m_services;
    MatchLink* m_link;
    StripChat* m_chat;
    QPointer<QWidget> m_chatView; // the chat's widget, drawn in the panel
    std::unique_ptr<GameScene> m_scene;
    std::unique_ptr<GamePanel> m_panel;
    std::unique_ptr<FigureWindowControl> m_control;
    std::unique_ptr<GameTab> m_tab;
    std::unique_ptr<FigureWindowControl> m_tabControl;
    std::unique_ptr<ClockTimer> m_tween;
    std::unique_ptr<ClockTimer> m_pointer;
    std::unique_ptr<DeskClock::Listening> m_frames;
    QPointer<QScreen> m_primary;
    bool m_hidden = false;
    bool m_closing = false;
    bool m_pointing = false;
    bool m_takesPointer = false;
    LaterDeletions m_dropped; // tabs dropped, going a moment later
};

} // namespace nivola::game
