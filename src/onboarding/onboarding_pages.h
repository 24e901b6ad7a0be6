#pragma once

#include "decorations/decoration_kind.h"
#include "onboarding/feature_scene.h"
#include "onboarding/layer.h"
#include "onboarding/onboarding_flow.h"
#include "wallpapers/paper.h"

#include <QImage>
#include <QMargins>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

namespace nivola::core {
class AppSettings;
} // namespace nivola::core

namespace nivola::kit {
class ThumbnailSource;
} // namespace nivola::kit

namespace nivola::onboarding {

// What the page bodies read.
struct PageServices {
    AppSettings& settings;
    const ThumbnailSource& thumbnails;
    const std::vector<Paper>& papers;
    std::function<std::optional<QImage>(Decoration)> decoration; // its picture; none when it cannot be drawn
    FeatureScene::Pictures featurePictures; // what the feature pages' scenes draw
    bool reduceMotion = false; // the desktop asks for less motion
};

// The wallpapers page's grid for `count` papers: cards per row, each card's width, and the index
// of the first paper of each row.
struct WallpaperGrid {
    static constexpr double area = 720;
    static constexpr double cellGap = 16;
    static constexpr double rowGap = 12;
    static constexpr double widest = 155;

    int perRow = 0;
    double cardWidth = 0;
    std::vector<int> rowStarts;

    static WallpaperGrid of(int count);
};

// Room a picture page keeps above and right of its card, clear but for the decoration turned over
// the card's top-right corner, so the decoration is drawn whole.
inline constexpr QMargins cornerRoom{0, 24, 14, 0};

// The body of `page` in the current language. Picture pages (effects and features) fill what
// they are given with their card, less the corner's room; text pages stand centred in it.
QWidget* makePageBody(const OnboardingPage& page, const PageServices& services, QWidget* parent);

// The decoration over the card of the effect page of `effect`.
Decoration effectDecoration(ScreenWeather effect);

// Whether `page` shows a picture card, which reaches past the page's margins.
bool isPicturePage(const OnboardingPage& page);

} // namespace nivola::onboarding
