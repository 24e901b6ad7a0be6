#pragma once

#include "wallpapers/paper.h"
#include "wallpapers/resolution.h"
#include "windows/layer.h"

#include <QPointer>
#include <QWidget>

namespace nivola::kit {
class Chips;
} // namespace nivola::kit

namespace nivola::windows {

class ChooserPopup;
class TileCapsule;
class WallpapersTab;

// A wallpaper's resolution button, at the bottom-left corner of its tile: it shows the choice,
// and opens a chooser of auto, normal and ultrawide. A new choice is stored, the screens that
// show this wallpaper get the version that now fits them, and the tab is told.
class ResolutionButton final : public QWidget {
    Q_OBJECT
public:
    static constexpr int popupWidth = 280;

    ResolutionButton(WallpapersTab& tab, Paper paper, QWidget* parent = nullptr);

    Resolution resolution() const;
    // Stores `choice` and puts the fitting version on the screens showing this wallpaper.
    void choose(Resolution choice);
    // Shows the stored choice.
    void refresh();
    void open();

    TileCapsule* capsule() const { return m_capsule; }
    // The open chooser's chips; none while it is closed.
    Chips* chips() const;

    QSize sizeHint() const override;

private:
    WallpapersTab& m_tab;
    Paper m_paper;
    TileCapsule* m_capsule = nullptr;
    QPointer<ChooserPopup> m_popup;
    QPointer<Chips> m_chips;
};

} // namespace nivola::windows
