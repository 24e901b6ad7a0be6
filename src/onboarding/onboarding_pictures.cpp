#include "onboarding/onboarding_pictures.h"

#include "decorations/decoration_pictures.h"
#include "kit/logo.h"
#include "kit/snow_day_page.h"
#include "kit/snowman_figure.h"
#include "kit/window_visibility.h"
#include "news/snowman_picture.h"
#include "onboarding/layer.h"
#include "onboarding/onboarding_pages.h"
#include "onboarding/wallpaper_card.h"
#include "trees/tree_art.h"
#include "visitors/santa_figure.h"
#include "visitors/train_panel.h"
#include "visitors/yeti_panel.h"

#include <QEasingCurve>
#include <QPainter>
#include <QThreadPool>
#include <QVariantAnimation>
#include <initializer_list>
#include <utility>
#include <vector>

namespace nivola::onboarding {

namespace {

const QColor threadColour = QColor::fromRgbF(0.62f, 0.12f, 0.16f);

// `picture` scaled to `width` points wide, its height in proportion; empty for no picture.
QSizeF widthFitted(const QImage& picture, double width)
{
    if (picture.isNull())
        return {};
    return {width, width * picture.height() / picture.width()};
}

QSizeF heightFitted(const QImage& picture, double height)
{
    if (picture.isNull())
        return {};
    return {height * picture.width() / picture.height(), height};
}

// Runs `animations` only while `view` can be seen: its page shown and its window not minimised.
// Each goes on from where it paused.
void runWhileSeen(QWidget& view, std::initializer_list<QVariantAnimation*> animations)
{
    auto* visibility = new WindowVisibility(view);
    QObject::connect(visibility, &WindowVisibility::changed, &view,
        [running = std::vector<QVariantAnimation*>(animations)](bool visible) {
            for (QVariantAnimation* animation : running) {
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

// The standard snowman picture's size in points.
constexpr QSizeF snowmanSize(55.8, 127.42);

QSizeF snowmanFitted(double height)
{
    return {height * snowmanSize.width() / snowmanSize.height(), height};
}

// Draws `picture` into `frame` turned by `degrees` about the frame's centre.
void drawTurned(QPainter& painter, const QRectF& frame, double degrees, const QImage& picture)
{
    painter.save();
    painter.translate(frame.center());
    painter.rotate(degrees);
    painter.translate(-frame.center());
    painter.drawImage(frame, picture);
    painter.restore();
}

} // namespace

DecorationPictures::DecorationPictures(Render render)
    : m_render(std::move(render))
{
}

QImage DecorationPictures::drawnByDecorations(Decoration kind)
{
    return decorationImage(kind, std::nullopt, scale);
}

std::optional<QImage> DecorationPictures::picture(Decoration kind)
{
    return m_pictures.get(kind, [this, kind] { return m_render(kind); });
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
                return Snowman::picture(
                    SnowDayPage::snowmanHeight / 1.1, true, QColor(200, 40, 50), QColor(110, 70, 40), scale);
            })
        .value_or(QImage());
}

PageCompany::PageCompany(int step, int welcome, int done, bool reduceMotion, Pictures pictures, QWidget* parent)
    : QWidget(parent)
    , m_step(step)
    , m_welcome(welcome)
    , m_done(done)
    , m_pictures(std::move(pictures))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (reduceMotion || !showsSleigh())
        return;
    m_float = new QVariantAnimation(this);
    m_float->setStartValue(sleighBob);
    m_float->setKeyValueAt(0.5, -sleighBob);
    m_float->setEndValue(sleighBob);
    m_float->setDuration(int(2 * bobSeconds * 1000));
    m_float->setEasingCurve(QEasingCurve::InOutSine);
    m_float->setLoopCount(-1);
    connect(m_float, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_bob = value.toDouble();
        update();
    });
    runWhileSeen(*this, {m_float});
}

bool PageCompany::showsSleigh() const
{
    return m_step == 0 || m_step == m_done;
}

bool PageCompany::showsTree() const
{
    return m_step == m_welcome || m_step == m_done;
}

bool PageCompany::moving() const
{
    return m_float != nullptr;
}

bool PageCompany::running() const
{
    return m_float && m_float->state() == QAbstractAnimation::Running;
}

std::optional<double> PageCompany::sleighOffset() const
{
    if (!showsSleigh() || m_pictures.sleigh.isNull())
        return std::nullopt;
    return m_bob;
}

QRectF PageCompany::sleighFrame() const
{
    if (!showsSleigh())
        return {};
    const QSizeF size = widthFitted(m_pictures.sleigh, sleighWidth);
    return {width() - sleighTrailing - size.width(), sleighTop, size.width(), size.height()};
}

QRectF PageCompany::treeFrame() const
{
    if (!showsTree())
        return {};
    const QSizeF size = widthFitted(m_pictures.tree, treeWidth);
    return {width() - treeTrailing - size.width(), height() - treeBottom - size.height(), size.width(), size.height()};
}

void PageCompany::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    if (m_step == m_welcome)
        paintWelcome(painter);
    if (showsTree() && !m_pictures.tree.isNull())
        painter.drawImage(treeFrame(), m_pictures.tree);
    if (const auto bob = sleighOffset())
        drawTurned(painter, sleighFrame().translated(0, *bob), sleighTilt, m_pictures.sleigh);
}

void PageCompany::paintWelcome(QPainter& painter)
{
    const auto decoration
        = [this](Decoration kind) { return m_pictures.decoration ? m_pictures.decoration(kind) : std::nullopt; };
    // Two gifts, the second overlapping the first, at the bottom left.
    if (const auto gift = decoration(Decoration::gift)) {
        const QSizeF big = heightFitted(*gift, 44);
        const QSizeF small = heightFitted(*gift, 30);
        const double bottom = height() - 8;
        painter.drawImage(QRectF(QPointF(258, bottom - big.height()), big), *gift);
        painter.drawImage(QRectF(QPointF(258 + big.width() - 16, bottom - small.height()), small), *gift);
    }
    // Two baubles hanging on threads from the window's top edge, at the top right.
    const auto red = decoration(Decoration::redBauble);
    const auto gold = decoration(Decoration::goldBauble);
    const QSizeF redSize = red ? heightFitted(*red, 64) : QSizeF(64, 64);
    const QSizeF goldSize = gold ? heightFitted(*gold, 46) : QSizeF(46, 46);
    const double right = width() - 70;
    const double top = -10;
    const double goldLeft = right - goldSize.width();
    const double redLeft = goldLeft - 14 - redSize.width();
    const auto hang
        = [&painter, top](const std::optional<QImage>& picture, QSizeF size, double left, double thread, double below) {
              if (!picture)
                  return;
              painter.fillRect(QRectF(left + size.width() / 2 - 0.65, top, 1.3, thread), threadColour);
              painter.drawImage(QRectF(QPointF(left, top + below), size), *picture);
          };
    painter.save();
    painter.translate(0, 0);
    hang(red, redSize, redLeft, 26, 10);
    hang(gold, goldSize, goldLeft, 25, 9);
    painter.restore();
}

FeatureScene::Pictures FeatureScene::pictures(TrainLook train, DecorationPictures& decorations)
{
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
    if (feature != Feature::santa)
        return;
    if (m_pictures.decoration)
        m_gift = m_pictures.decoration(Decoration::gift);
    if (reduceMotion)
        return;
    // The sleigh bobs up and back down; the gift falls, fading, and starts again at rest.
    m_float = new QVariantAnimation(this);
    m_float->setStartValue(sleighBob);
    m_float->setKeyValueAt(0.5, -sleighBob);
    m_float->setEndValue(sleighBob);
    m_float->setDuration(int(2 * bobSeconds * 1000));
    m_float->setEasingCurve(QEasingCurve::InOutSine);
    m_float->setLoopCount(-1);
    connect(m_float, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_bob = value.toDouble();
        update();
    });
    m_falling = new QVariantAnimation(this);
    m_falling->setStartValue(0.0);
    m_falling->setEndValue(1.0);
    m_falling->setDuration(int(dropSeconds * 1000));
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
        const double right = tree.isEmpty() ? width() - 36 : tree.left() - 8;
        return {right - size.width(), height() - 26 - size.height(), size.width(), size.height()};
    }
    if (m_feature == Feature::train) {
        const QRectF train = trainFrame();
        if (train.isEmpty())
            return {};
        const QSizeF size = snowmanFitted(50);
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
    if (feature != Feature::dressUp && feature != Feature::train)
        return {};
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
        painter.drawImage(snowmanFrame(), snowman(m_feature, devicePixelRatioF() * 2));
        break;
    case Feature::train:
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
            painter.setOpacity(1 - *drop);
            drawTurned(painter, giftFrame().translated(0, giftFall * *drop),
                giftRestTurn + (giftFallenTurn - giftRestTurn) * *drop, *m_gift);
        }
        break;
    }
}

void drawAhead(QThreadPool& pool, DecorationPictures& decorations, const OnboardingPage& page, double scale,
    TrainLook train, QSize backdrop)
{
    pool.start([&decorations, page, scale, train, backdrop] {
        if (isPicturePage(page))
            WallpaperCard::emptyPicture(backdrop, scale, WallpaperCard::backdropRadius, true);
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
