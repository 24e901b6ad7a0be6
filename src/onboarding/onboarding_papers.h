#pragma once

#include "onboarding/layer.h"
#include "wallpapers/paper.h"

#include <QString>
#include <vector>

namespace nivola::onboarding {

// The wallpapers the first-run pages show: the catalogue kept beside `folder` over the one shipped
// in `shipped`, each with the picture the cards show as its `picture` (the one of normal
// proportions where there is one). A picture not yet fetched into `folder` is shown from the shipped copy when there
// is one. Either catalogue may be missing or unreadable: the other, or no wallpapers, stand.
std::vector<Paper> onboardingPapers(const QString& folder, const QString& shipped);

// Where the program's own wallpapers are installed, beside the program or in the desktop's data
// folders; empty when they are not found.
QString shippedWallpapers();

} // namespace nivola::onboarding
