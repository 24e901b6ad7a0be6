#pragma once

#include "news/page_transition.h"
#include "onboarding/decoration_pictures.h"
#include "onboarding/layer.h"
#include "onboarding/onboarding_flow.h"
#include "texts/language.h"
#include "wallpapers/paper.h"

#include <QPixmap>
#include <QPointer>
#include <QThreadPool>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

namespace nivola::core {
class AppSettings;
class UsageEvents;
} // namespace nivola::core

namespace nivola::kit {
class CapsuleButton;
class ThumbnailSource;
} // namespace nivola::kit

namespace nivola::platform {
class Clock;
class Compositor;
} // namespace nivola::platform

namespace nivola::onboarding {

// The first-run walk-through as the main window shows it until it is finished: the current page's
// body over a snowy night, the Back button, the page dots and the primary button, which Return
// presses. A new page fades in rising into place while the old one fades out, and the long dot
// slides on; nothing moves while the desktop asks for less motion. It plays each page's weather
// on the desktop, turns it off while a window of the program is minimised and when the window is
// closed before the last page. GUI thread only.
class OnboardingView final : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize size{1032, 620};
    static constexpr QMargins padding{40, 38, 40, 26};
    static constexpr QMargins pictureReach{26, 14, 26, -14}; // a picture page's card past the padding
    static constexpr int slotWidth = 160;
    static constexpr double snowmanLeading = 210;
    static constexpr double pageResponse = 0.35; // s, of the spring a page changes on
    static constexpr double pageDamping = 0.85;
    static constexpr double dotsResponse = 0.3; // s, of the dots' spring
    static constexpr double dotsDamping = 0.85;
    static constexpr double bodyRise = 10; // pt a new page's body comes up from

    struct Services {
        AppSettings& settings;
        UsageEvents& events;
        Clock& clock;
        const Compositor& compositor;
        const ThumbnailSource& thumbnails;
        std::vector<Paper> papers; // the wallpaper catalogue's, in its order
        std::function<bool()> reduceMotion; // the desktop asks for less motion; none: it does not
    };

    explicit OnboardingView(Services services, QWidget* parent = nullptr);
    ~OnboardingView() override;

    OnboardingFlow& flow() { return m_flow; }
    // The current page's body, Back button (none where hidden) and primary button.
    QWidget* body() const { return m_body; }
    // The decorations behind the body.
    QWidget* company() const { return m_company; }
    CapsuleButton* backButton() const { return m_back; }
    CapsuleButton* primaryButton() const { return m_primary; }
    // A change of page is still playing.
    bool transitioning() const { return m_pageMove.running(); }
    // How far the page's change has come, from 0 to 1; 1 when none plays.
    double transitionProgress() const { return m_pageMove.progress(); }
    // Waits until what the next page borrows is drawn.
    void waitForPicturesAhead();
    const DecorationPictures& decorationPictures() const { return m_decorations; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Content;
    class Dots;

    class Outgoing;

    // Where the keyboard is on the page shown now, which the next page's control of the same part
    // takes over.
    struct FocusedPart {
        std::optional<Language> card;
        bool back = false;
        bool primary = false;
    };

    void build();
    FocusedPart releaseFocus();
    void refocus(const FocusedPart& part);
    // Keeps what the page shows now, to fade out over the next one.
    QPixmap leavingPicture() const;
    void startTransition(QPixmap leaving, int dotsFrom);
    void transitionMoved();

    DecorationPictures m_decorations;
    QThreadPool m_drawing; // draws ahead what the next page borrows; waited for when this goes
    Services m_services;
    OnboardingFlow m_flow;
    QPointer<QWidget> m_page;
    QWidget* m_body = nullptr;
    QWidget* m_company = nullptr;
    CapsuleButton* m_back = nullptr;
    CapsuleButton* m_primary = nullptr;
    Dots* m_dots = nullptr;
    QPointer<Outgoing> m_outgoing;
    PageTransition m_pageMove;
    PageTransition m_dotsMove;
    QPointer<QWidget> m_window; // whose closing ends the walk-through
    bool m_entered = false;
    int m_shownStep = -1;
};

} // namespace nivola::onboarding
