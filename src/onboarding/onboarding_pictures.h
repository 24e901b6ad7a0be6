#pragma once

#include "onboarding/layer.h"
#include "onboarding/onboarding_flow.h"
#include "visitors/train/train_figure.h"

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <initializer_list>

class QPainter;
class QThreadPool;
class QVariantAnimation;
class QWidget;

namespace nivola::onboarding {

class DecorationPictures;

// The train's still as the feature page shows it, drawn once per process in the look first asked
// for. On any thread.
const QImage& onboardingTrainPicture(TrainLook look);

// The snowman standing at the bottom left of the welcome and done pages, at `scale` pixels a
// point, drawn once per process a scale. On any thread.
QImage pageSnowman(double scale);

// Where the sleigh rests: 6 points below its middle while the bob is down, 6 above while up.
constexpr double sleighBob = 6;
constexpr double sleighTilt = -8; // degrees, clockwise-positive

// `picture` scaled to `width` points wide, its height in proportion; empty for no picture.
QSizeF widthFitted(const QImage& picture, double width);
// `picture` scaled to `height` points high, its width in proportion; empty for no picture.
QSizeF heightFitted(const QImage& picture, double height);
// The sleigh bobbing from `sleighBob` up to its opposite and back over `seconds`, without end:
// each step is written to `bob` and repaints `view`, the animation's parent.
QVariantAnimation* bobbingSleigh(QWidget& view, double seconds, double& bob);
// Runs `animations` only while `view` can be seen: its page shown and its window not minimised.
// Each goes on from where it paused.
void runWhileSeen(QWidget& view, std::initializer_list<QVariantAnimation*> animations);
// Draws `picture` into `frame` turned by `degrees` about the frame's centre.
void drawTurned(QPainter& painter, const QRectF& frame, double degrees, const QImage& picture);

// Draws on `pool` what the page `page` borrows and no page drew yet, at `scale` pixels a point,
// the train in the look `train` and a picture page's empty card `backdrop` large, so that turning
// to it draws none of them for the first time. `decorations` outlives what `pool` runs.
void drawAhead(QThreadPool& pool, DecorationPictures& decorations, const OnboardingPage& page, double scale,
    TrainLook train, QSize backdrop);

} // namespace nivola::onboarding
