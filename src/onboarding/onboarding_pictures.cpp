/*
 * Sizes, turns and animates the pictures the onboarding pages share, and draws on a pool thread
 * what a coming page needs. The static pictures here live as long as the process, so a snowman
 * drawn by drawAhead is found ready when a page asks for the same scale. bobbingSleigh only sets
 * an animation up; it is runWhileSeen that starts, pauses and resumes it as its view comes into
 * sight and goes.
 */
#include "onboarding/onboarding_pictures.h"

#include "kit/logo.h"
#include "kit/snow_day_page.h"
#include "kit/snowman_figure.h"
#include "kit/window_visibility.h"
#include "onboarding/decoration_pictures.h"
#include "onboarding/feature_scene.h"
#include "onboarding/layer.h"
#include "onboarding/onboarding_pages.h"
#include "onboarding/wallpaper_card.h"
#include "trees/tree_art.h"
#include "visitors/santa/santa_figure.h"
#include "visitors/train/train_panel.h"

#include <QPainter>
#include <QThreadPool>
#include <QVariantAnimation>
#include <initializer_list>
#include <vector>

namespace nivola::onboarding {

QSizeF widthFitted(const QImage& picture, double width)
{
    // A null picture has width zero, which must not reach the division below.
    if (picture.isNull())
        return {};
    // The double is multiplied first, so no integer division cuts the ratio: 200 by 100 pixels at
    // width 50 gives 50 by 25.
    return {width, width * picture.height() / picture.width()};
}

QSizeF heightFitted(const QImage& picture, double height)
{
    if (picture.isNull())
        return {};
    return {height * picture.width() / picture.height(), height};
}

// `bob` is kept by reference and written on each step, so it must live as long as `view`;
// PageCompany passes a member of its own. The animation is returned stopped.
QVariantAnimation* bobbingSleigh(QWidget& view, double seconds, double& bob)
{
    auto* animation = new QVariantAnimation(&view);
    animation->setStartValue(sleighBob);
    animation->setKeyValueAt(0.5, -sleighBob);
    animation->setEndValue(sleighBob);
    animation->setDuration(int(seconds * 1000));
    animation->setEasingCurve(QEasingCurve::InOutSine);
    animation->setLoopCount(-1);
    QObject::connect(animation, &QVariantAnimation::valueChanged, &view, [&view, &bob](const QVariant& value) {
        bob = value.toDouble();
        view.update();
    });
    return animation;
}

void runWhileSeen(QWidget& view, std::initializer_list<QVariantAnimation*> animations)
{
    // The list's own array ends with this call, so the lambda keeps a vector of the pointers. It
    // does not own the animations, which must live as long as `view` does.
    auto* visibility = new WindowVisibility(view);
    QObject::connect(visibility, &WindowVisibility::changed, &view,
        [running = std::vector<QVariantAnimation*>(animations)](bool visible) {
            for (QVariantAnimation* animation : running) {
                // Only a running animation is paused, so one never started stays stopped and later
                // begins from its start, while a paused one resumes. One already running is left
                // alone.
                if (!visible) {
                    if (animation->state() == QAbstractAnimation::Running)
                        animation->pause();
                } else if (animation->state() == QAbstractAnimation::Paused)
                    animation->resume();
                else if (animation->state() == QAbstractAnimation::Stopped)
                    animation->start();
            }
        });
}

void drawTurned(QPainter& painter, const QRectF& frame, double degrees, const QImage& picture)
{
    painter.save();
    // Rotation is about the origin, so the frame's centre is moved there first and moved back
    // after.
    painter.translate(frame.center());
    painter.rotate(degrees);
    painter.translate(-frame.center());
    painter.drawImage(frame, picture);
    painter.restore();
}

const QImage& onboardingTrainPicture(TrainLook look)
{
    // The train is drawn anew on every call: once a process is enough for these pages.
    static const QImage train = TrainPanel::picture(look);
    return train;
}

QImage pageSnowman(double scale)
{
    static KeptPictures<double> kept;
    return kept
        .get(scale,
            [scale] {
                return SnowmanFigure::picture(
                    SnowDayPage::snowmanHeight / 1.1, true, QColor(200, 40, 50), QColor(110, 70, 40), scale);
            })
        .value_or(QImage());
}

void drawAhead(QThreadPool& pool, DecorationPictures& decorations, const OnboardingPage& page, double scale,
    TrainLook train, QSize backdrop)
{
    // The task runs after this call has returned, so it takes copies of everything but
    // `decorations`.
    pool.start([&decorations, page, scale, train, backdrop] {
        if (isPicturePage(page))
            WallpaperCard::emptyPicture(backdrop, scale, WallpaperCard::backdropRadius, true);
        // The pictures returned are dropped here: the call is made so that they are drawn early.
        // Each case has to follow what the page really uses, such as the three decorations
        // PageCompany paints on the welcome page.
        switch (page.kind) {
        case OnboardingPage::Kind::language:
            santa_figure::teamPicture();
            break;
        case OnboardingPage::Kind::welcome:
            TreeArt::tileIcon();
            for (const Decoration kind : {Decoration::gift, Decoration::redBauble, Decoration::goldBauble})
                decorations.picture(kind);
            pageSnowman(scale);
            Logo::picture();
            break;
        case OnboardingPage::Kind::effect:
            decorations.picture(effectDecoration(page.effect));
            break;
        case OnboardingPage::Kind::wallpapers:
            break;
        case OnboardingPage::Kind::feature:
            FeatureScene::pictures(train, decorations);
            decorations.picture(Decoration::gift);
            FeatureScene::snowman(page.feature, 2 * scale);
            break;
        case OnboardingPage::Kind::done:
            santa_figure::teamPicture();
            TreeArt::tileIcon();
            pageSnowman(scale);
            Logo::picture();
            break;
        }
    });
}

} // namespace nivola::onboarding
