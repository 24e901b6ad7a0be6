/*
 * Lays out and paints the picture of one feature page from images handed in ready. The constructor
 * prepares what its feature needs: the yeti is turned round, and Santa's page fetches its gift and
 * sets up two animations. Each frame method works from the widget's current size and gives an
 * empty rectangle where its page or picture does not apply. paintEvent() takes its places from
 * those methods, and on Santa's page adds the sleigh's offset and the gift's drop, so the frames
 * themselves never move.
 */
#include "onboarding/feature_scene.h"

#include "news/snowman_picture.h"
#include "onboarding/decoration_pictures.h"
#include "onboarding/layer.h"
#include "onboarding/onboarding_pictures.h"
#include "trees/tree_art.h"
#include "visitors/santa/santa_figure.h"
#include "visitors/yeti/yeti_panel.h"

#include <QEasingCurve>
#include <QPainter>
#include <QVariantAnimation>
#include <utility>

namespace nivola::onboarding {

namespace {

// The standard snowman picture's size in points.
constexpr QSizeF snowmanSize(55.8, 127.42);

QSizeF snowmanFitted(double height)
{
    // Keeps the picture's proportions: a height of 130 gives a width of about 56.9, and 50 gives
    // about 21.9.
    return {height * snowmanSize.width() / snowmanSize.height(), height};
}

} // namespace

FeatureScene::Pictures FeatureScene::pictures(TrainLook train, DecorationPictures& decorations)
{
    // The values follow the field order of Pictures. The lambda holds `decorations` by reference,
    // so that object must outlive every copy of the result that may still be asked for a
    // decoration.
    return {santa_figure::teamPicture(), TreeArt::tileIcon(), onboardingTrainPicture(train), YetiPanel::picture(),
        [&decorations](Decoration kind) { return decorations.picture(kind); }};
}

SnowmanLook FeatureScene::dressedLook()
{
    return {
        SnowmanLook::Hat::santa, SnowmanLook::Face::classic, SnowmanLook::Arms::candyCane, SnowmanLook::Outfit::scarf};
}

SnowmanLook FeatureScene::trainLook()
{
    return {SnowmanLook::Hat::bobble, SnowmanLook::Face::classic, SnowmanLook::Arms::waving,
        SnowmanLook::Outfit::stripedScarf};
}

FeatureScene::FeatureScene(Feature feature, bool reduceMotion, Pictures pictures, QWidget* parent)
    : QWidget(parent)
    , m_feature(feature)
    , m_pictures(std::move(pictures))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (feature == Feature::yeti) // it faces the other way from its still
        m_pictures.yeti = m_pictures.yeti.mirrored(true, false);
    // The other pages stop here with both animation pointers null, which is what moving() and
    // running() go by.
    if (feature != Feature::santa)
        return;
    // Calling an empty std::function throws, so a missing source just means no gift. The picture
    // is fetched once here and painting only reuses it.
    if (m_pictures.decoration)
        m_gift = m_pictures.decoration(Decoration::gift);
    // With less motion `m_drop` stays 0 and `m_bob` keeps its resting value, so the page still
    // shows the sleigh and an unfaded gift.
    if (reduceMotion)
        return;
    // The sleigh bobs up and back down; the gift falls, fading, and starts again at rest.
    m_float = bobbingSleigh(*this, 2 * bobSeconds, m_bob);
    m_falling = new QVariantAnimation(this);
    m_falling->setStartValue(0.0);
    m_falling->setEndValue(1.0);
    m_falling->setDuration(int(dropSeconds * 1000));
    // The fall gathers speed: halfway through its 2.2 seconds the value is 0.25, which is 42.5 of
    // the 170 points.
    m_falling->setEasingCurve(QEasingCurve::InQuad);
    m_falling->setLoopCount(-1);
    connect(m_falling, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_drop = value.toDouble();
        update();
    });
    runWhileSeen(*this, {m_float, m_falling});
}

bool FeatureScene::moving() const
{
    // Both animations are made together or not at all, so the sleigh's pointer answers for the
    // pair.
    return m_float != nullptr;
}

bool FeatureScene::running() const
{
    return m_float && m_float->state() == QAbstractAnimation::Running;
}

bool FeatureScene::showsSnowman() const
{
    return m_feature == Feature::dressUp || (m_feature == Feature::train && !m_pictures.train.isNull());
}

QRectF FeatureScene::treeFrame() const
{
    if (m_feature != Feature::dressUp || m_pictures.tree.isNull())
        return {};
    const QSizeF size = heightFitted(m_pictures.tree, 150);
    return {width() - 36 - size.width(), height() - 26 - size.height(), size.width(), size.height()};
}

QRectF FeatureScene::trainFrame() const
{
    if (m_feature != Feature::train || m_pictures.train.isNull())
        return {};
    const QSizeF size = widthFitted(m_pictures.train, 360);
    return {width() - 50 - size.width(), height() - 24 - size.height(), size.width(), size.height()};
}

QRectF FeatureScene::snowmanFrame() const
{
    if (m_feature == Feature::dressUp) {
        // Beside the tree, bottoms aligned 8 points apart; where the tree is missing, in its place.
        const QSizeF size = snowmanFitted(130);
        const QRectF tree = treeFrame();
        // treeFrame() is empty when the tree has no picture, and the snowman then takes over its
        // 36-point margin from the right edge.
        const double right = tree.isEmpty() ? width() - 36 : tree.left() - 8;
        return {right - size.width(), height() - 26 - size.height(), size.width(), size.height()};
    }
    if (m_feature == Feature::train) {
        const QRectF train = trainFrame();
        if (train.isEmpty())
            return {};
        const QSizeF size = snowmanFitted(50);
        // Placed relative to the train, 14 points in from its left and 12 above its bottom, so it
        // follows whatever moves the train's frame.
        return {train.left() + 14, train.bottom() - 12 - size.height(), size.width(), size.height()};
    }
    return {};
}

QRectF FeatureScene::yetiFrame() const
{
    if (m_feature != Feature::yeti || m_pictures.yeti.isNull())
        return {};
    const QSizeF size = heightFitted(m_pictures.yeti, 100);
    return {width() - 110 - size.width(), height() - 22 - size.height(), size.width(), size.height()};
}

QRectF FeatureScene::sleighFrame() const
{
    if (m_feature != Feature::santa || m_pictures.sleigh.isNull())
        return {};
    const QSizeF size = widthFitted(m_pictures.sleigh, sleighWidth);
    return {width() - sleighTrailing - size.width(), sleighTop, size.width(), size.height()};
}

QRectF FeatureScene::giftFrame() const
{
    if (m_feature != Feature::santa || !m_gift)
        return {};
    const QSizeF size = heightFitted(*m_gift, giftHeight);
    return {width() - giftTrailing - size.width(), giftTop, size.width(), size.height()};
}

std::optional<double> FeatureScene::sleighOffset() const
{
    // Goes by the frame, so another page or a missing picture yields none and paintEvent() needs
    // no check of its own.
    if (sleighFrame().isEmpty())
        return std::nullopt;
    return m_bob;
}

std::optional<double> FeatureScene::giftDrop() const
{
    if (giftFrame().isEmpty())
        return std::nullopt;
    return m_drop;
}

QImage FeatureScene::snowman(Feature feature, double scale)
{
    // Turned away before the store is touched, so only the two features with a snowman ever become
    // keys.
    if (feature != Feature::dressUp && feature != Feature::train)
        return {};
    // Shared by all scenes in the process. The scale is part of the key, since screens of
    // different pixel ratios need pictures of different sizes.
    static KeptPictures<std::pair<Feature, double>> kept;
    return kept
        .get({feature, scale},
            [feature, scale] {
                return snowmanPicture(feature == Feature::dressUp ? dressedLook() : trainLook(), scale);
            })
        .value_or(QImage());
}

void FeatureScene::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    switch (m_feature) {
    case Feature::dressUp:
        if (const QRectF tree = treeFrame(); !tree.isEmpty())
            painter.drawImage(tree, m_pictures.tree);
        // Drawn at twice the screen's density and scaled down smoothly: at ratio 1 the picture is
        // about 255 pixels high for a 130-point place.
        painter.drawImage(snowmanFrame(), snowman(m_feature, devicePixelRatioF() * 2));
        break;
    case Feature::train:
        // The snowman is drawn inside this check because its place comes from the train's; without
        // a train there is nowhere to put it.
        if (const QRectF train = trainFrame(); !train.isEmpty()) {
            painter.drawImage(train, m_pictures.train);
            painter.drawImage(snowmanFrame(), snowman(m_feature, devicePixelRatioF() * 2));
        }
        break;
    case Feature::yeti:
        if (const QRectF yeti = yetiFrame(); !yeti.isEmpty())
            painter.drawImage(yeti, m_pictures.yeti);
        break;
    case Feature::santa:
        if (const auto bob = sleighOffset())
            drawTurned(painter, sleighFrame().translated(0, *bob), sleighTilt, m_pictures.sleigh);
        if (const auto drop = giftDrop()) {
            // Set after the sleigh is drawn, so that only the gift fades. The gift is the last
            // thing painted, so the opacity needs no reset.
            painter.setOpacity(1 - *drop);
            // Fall, turn and fade share one value: at a drop of 0.25 the gift is 42.5 points down,
            // turned from -10 to 0 degrees, and 75% opaque.
            drawTurned(painter, giftFrame().translated(0, giftFall * *drop),
                giftRestTurn + (giftFallenTurn - giftRestTurn) * *drop, *m_gift);
        }
        break;
    }
}

} // namespace nivola::onboarding
