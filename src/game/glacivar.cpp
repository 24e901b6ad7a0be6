#include "game/glacivar.h"

#include "core/attention_queue.h"
#include "core/language_choice.h"
#include "game/match_link.h"
#include "platform/clock.h"
#include "platform/compositor.h"
#include "platform/coordinate_space.h"
#include "platform/desk_window.h"
#include "platform/figure_levels.h"
#include "platform/global_pointer.h"
#include "platform/parts_presenter.h"
#include "texts/strings.h"

#include "game/layer.h"

#include <QBackingStore>
#include <QCursor>
#include <QExposeEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace nivola::game {

using namespace Qt::StringLiterals;

namespace {

constexpr int tabHeight = 26;
constexpr int tabInset = 24; // from the primary screen's right edge
constexpr int chatInset = 8; // from the strip's right end
constexpr int chatLift = 22; // above the strip's bottom

QRect primaryArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1440, 900);
}

QFont tabFont()
{
    return sceneFont(12, QFont::Bold);
}

// Rounded at the top only: the lower corners lie below the window.
QPainterPath tabPlate(QSize size)
{
    QPainterPath plate;
    plate.addRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() + 9.5), 10, 10);
    return plate;
}

double eased(double p, bool easeOut)
{
    return easeOut ? 1 - (1 - p) * (1 - p) : p * p;
}

} // namespace

// --- The panel ---

GamePanel::GamePanel(GameScene& scene)
    : m_scene(scene)
    , m_renderer(1)
{
    makeDeskWindow(*this);
}

GamePanel::~GamePanel() = default;

bool GamePanel::paintChanges(bool composited)
{
    if (!isVisible())
        return false;
    const qreal ratio = devicePixelRatioF();
    m_renderer.setPixelsPerPoint(ratio);
    const std::vector<QRect>& pixels = m_renderer.renderInto(m_picture, m_scene);
    if (pixels.empty())
        return false;
    if (composited && showInParts(pixels))
        return true;
    QRegion points;
    for (const QRect& r : pixels)
        points += QRectF(r.x() / ratio, r.y() / ratio, r.width() / ratio, r.height() / ratio).toAlignedRect();
    // At once, as the frame is stepped: what lies over the changes (the chat) is painted again
    // with them.
    repaint(points);
    return true;
}

bool GamePanel::showInParts(const std::vector<QRect>& pixels)
{
    const QObjectList& children = this->children();
    const bool covered = std::any_of(children.begin(), children.end(), [](const QObject* child) {
        const auto* widget = qobject_cast<const QWidget*>(child);
        return widget && !widget->isWindow() && widget->isVisible();
    });
    const QWindow* const window = windowHandle();
    if (covered || !window || !window->isExposed())
        return false;
    // Only on a window of the X server's own (elsewhere the number names none there), and the
    // one shown now: Qt may make the native window anew.
    const auto shownWindow = std::uint32_t(window->winId());
    if (shownWindow != m_presenterWindow && QGuiApplication::platformName() == u"xcb"_s) {
        m_presenterWindow = shownWindow;
        m_presenter = PartsPresenter::open(shownWindow);
        windowHandle()->installEventFilter(this);
    }
    if (!m_presenter)
        return false;
    std::uint32_t* const words = m_presenter->frame(m_picture.size());
    if (!words) {
        m_presenter.reset(); // the log says why; Qt paints this window from now on
        return false;
    }
    const QRect whole = m_picture.rect();
    const int stride = m_picture.width();
    QRegion parts;
    for (const QRect& rect : pixels) {
        const QRect part = rect & whole;
        if (part.isEmpty())
            continue;
        const auto rowBytes = std::size_t(part.width()) * sizeof(std::uint32_t);
        for (int y = part.top(); y <= part.bottom(); ++y)
            std::memcpy(words + std::size_t(y) * std::size_t(stride) + std::size_t(part.left()),
                m_picture.constScanLine(y) + std::size_t(part.left()) * sizeof(std::uint32_t), rowBytes);
        parts += part;
    }
    m_presenter->show(parts);
    m_presenter->flush();
    m_shownPastQt = true;
    return true;
}

bool GamePanel::eventFilter(QObject* watched, QEvent* event)
{
    // Qt answers an exposure from its own copy of the window unless something is left to paint.
    if (watched == windowHandle() && event->type() == QEvent::Expose && m_shownPastQt) {
        m_shownPastQt = false;
        update();
    }
    return QWidget::eventFilter(watched, event);
}

QRegion GamePanel::drawnArea() const
{
    const qreal ratio = m_renderer.pixelsPerPoint();
    QRegion points;
    for (const SceneRenderer::Item& item : m_renderer.items()) {
        const QRect& r = item.pixels;
        points += QRectF(r.x() / ratio, r.y() / ratio, r.width() / ratio, r.height() / ratio).toAlignedRect();
    }
    return points;
}

void GamePanel::paintEvent(QPaintEvent* event)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const qreal ratio = m_renderer.pixelsPerPoint();
    // Rectangle by rectangle, each its own clip: under a clip of many rectangles the raster
    // engine blends the picture span by span, where a plain rectangle is copied row by row.
    for (const QRect& points : event->region()) {
        painter.setClipRect(points);
        const QRectF source(points.x() * ratio, points.y() * ratio, points.width() * ratio, points.height() * ratio);
        painter.drawImage(QRectF(points), m_picture, source);
    }
}

void GamePanel::mousePressEvent(QMouseEvent* event)
{
    // Window points are y down; the scene's are y up.
    const QPointF at = event->position();
    m_scene.mouseDown({at.x(), m_scene.size().height() - at.y()});
}

// --- The tab ---

GameTab::GameTab(std::function<void()> open)
    : m_open(std::move(open))
    , m_title(u"▲  "_s + strings(currentLanguage()).game.showGame)
{
    setFlags(Qt::FramelessWindowHint | Qt::Tool | Qt::WindowDoesNotAcceptFocus);
    QSurfaceFormat format;
    format.setAlphaBufferSize(8);
    setFormat(format);
    const QFontMetricsF metrics(tabFont());
    const int width = int(std::ceil(metrics.horizontalAdvance(m_title))) + 32;
    const QRect screen = primaryArea();
    setGeometry(screen.right() + 1 - tabInset - width, screen.bottom() + 1 - tabHeight, width, tabHeight);
}

GameTab::~GameTab() = default;

void GameTab::exposeEvent(QExposeEvent*)
{
    if (isExposed())
        paint();
}

void GameTab::paint()
{
    if (!m_store)
        m_store = std::make_unique<QBackingStore>(this);
    m_store->resize(size());
    const QRegion all(0, 0, width(), height());
    m_store->beginPaint(all);
    {
        QPainter painter(m_store->paintDevice());
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(QRect(0, 0, width(), height()), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPainterPath plate = tabPlate(size());
        painter.fillPath(plate, QColor::fromRgbF(0.1F, 0.16F, 0.34F, 0.95F));
        painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.3F), 1));
        painter.drawPath(plate);
        painter.setPen(Qt::white);
        painter.setFont(tabFont());
        painter.drawText(QRectF(0, 2, width(), height()), Qt::AlignCenter, m_title);
    }
    m_store->endPaint();
    m_store->flush(all);
}

void GameTab::mousePressEvent(QMouseEvent*)
{
    m_open();
}

// --- The strip ---

Glacivar::Glacivar(Services services, MatchLink* link, StripChat* chat)
    : m_services(std::move(services))
    , m_link(link)
    , m_chat(chat)
{
    const QRect frame = stripFrame();
    m_scene = std::make_unique<GameScene>(QSizeF(frame.width(), stripHeight), m_services.scene, link);
    m_panel = std::make_unique<GamePanel>(*m_scene);
    m_panel->winId();
    m_control = std::make_unique<FigureWindowControl>(
        *m_panel->windowHandle(), m_services.levels, m_services.compositor, m_services.scene.clock);
    m_control->setLevel(figureLevel::front);
    m_control->setInputRegion({});
    placeChat();

    m_scene->onClose = [this] { Q_EMIT closeRequested(); };
    m_scene->onHide = [this] { hide(); };

    m_services.attention.holdFocus();
    slideIn();
    m_scene->sounds().startMusic();

    followPointer();
    followFrames();
    watchScreens();
}

Glacivar::~Glacivar()
{
    if (!m_closing)
        m_services.attention.releaseFocus();
    // The chat goes back to its owner before the panel takes it down with itself.
    if (m_chatView) {
        closeChat();
        m_chatView->hide();
        m_chatView->setParent(nullptr);
    }
}

void Glacivar::placeChat()
{
    if (!m_chat)
        return;
    if (!m_chatView) {
        QWidget* view = m_chat->widget();
        if (!view)
            return;
        m_chatView = view;
        // Drawn in the panel, over the scene: the lane shows through wherever the chat draws
        // nothing. The panel takes the keyboard for it while it is open, and the panel's input
        // region decides where it takes the pointer.
        view->setParent(m_panel.get());
        view->show();
    }
    // At the right end, 22 pt above the strip's bottom.
    m_chatView->move(
        stripFrame().width() - chatInset - m_chatView->width(), int(stripHeight) - chatLift - m_chatView->height());
}

void Glacivar::closeChat()
{
    // An open chat hands the keyboard back before the strip goes out of sight.
    if (chat() && m_chat->open())
        m_chat->setOpen(false);
}

QRect Glacivar::stripFrame()
{
    const QRect screen = primaryArea();
    return {screen.x(), screen.bottom() + 1 - int(stripHeight), screen.width(), int(stripHeight)};
}

void Glacivar::watchScreens()
{
    const auto follow = [this] { screensChanged(); };
    connect(qApp, &QGuiApplication::screenAdded, this, follow);
    connect(qApp, &QGuiApplication::screenRemoved, this, follow);
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, follow);
    if (m_primary)
        disconnect(m_primary, nullptr, this, nullptr);
    m_primary = QGuiApplication::primaryScreen();
    if (m_primary)
        connect(m_primary, &QScreen::geometryChanged, this, follow);
}

void Glacivar::screensChanged()
{
    if (m_primary != QGuiApplication::primaryScreen()) {
        if (m_primary)
            disconnect(m_primary, nullptr, this, nullptr);
        m_primary = QGuiApplication::primaryScreen();
        if (m_primary)
            connect(m_primary, &QScreen::geometryChanged, this, [this] { screensChanged(); });
    }
    if (m_hidden || m_closing)
        return;
    const QRect frame = stripFrame();
    m_tween.reset();
    m_panel->setGeometry(frame);
    m_scene->resize(QSizeF(frame.width(), stripHeight));
    if (m_chatView)
        placeChat();
}

void Glacivar::tween(QRect to, double opacity, double seconds, bool easeOut, const std::function<void()>& done)
{
    const QRect from = m_panel->geometry();
    const double start = m_services.scene.clock.now();
    // Without a compositor a translucent window cannot fade: it comes and goes at once.
    const bool fades = m_services.compositor.active();
    if (fades)
        m_control->fadeTo(opacity, seconds);
    else
        m_control->fadeTo(opacity > 0 ? 1 : 0, 0);
    const auto step = [this, from, to, start, seconds, easeOut, done] {
        const double p = std::clamp((m_services.scene.clock.now() - start) / seconds, 0.0, 1.0);
        const double e = eased(p, easeOut);
        m_panel->setGeometry(QRect(int(std::lround(from.x() + (to.x() - from.x()) * e)),
            int(std::lround(from.y() + (to.y() - from.y()) * e)), to.width(), to.height()));
        if (p >= 1) {
            m_tween.reset();
            if (done)
                done();
        }
    };
    m_tween = m_services.scene.clock.start(1.0 / 60, Clock::Repeat::repeating, step);
}

void Glacivar::slideIn()
{
    const QRect frame = stripFrame();
    m_panel->setGeometry(frame.translated(0, frame.height()));
    m_control->fadeTo(0, 0);
    m_panel->show();
    m_control->raise();
    m_scene->resize(QSizeF(frame.width(), stripHeight));
    tween(frame, 1, slideInTime, true, {});
}

void Glacivar::followPointer()
{
    m_pointer = m_services.scene.clock.start(pointerInterval, Clock::Repeat::repeating, [this] { pointerTick(); });
}

void Glacivar::followFrames()
{
    m_frames = m_services.frames.listen(DeskClock::Order::decorations, [this](const DeskFrame&) { frame(); });
}

void Glacivar::open()
{
    if (!m_hidden || m_closing)
        return;
    m_hidden = false;
    dropTab();
    slideIn();
    m_scene->last.reset();
    followFrames();
    followPointer();
    if (!m_scene->match().winner)
        m_scene->sounds().startMusic();
}

void Glacivar::hide()
{
    if (m_hidden || m_closing)
        return;
    m_hidden = true;
    closeChat();
    m_frames.reset();
    // Hidden, the strip takes no pointer: nothing is read until it comes back.
    m_pointer.reset();
    m_scene->sounds().pauseMusic();
    m_control->setInputRegion({});
    const QRect now = m_panel->geometry();
    tween(now.translated(0, now.height()), 0, hideTime, false, [this] {
        if (!m_hidden)
            return;
        m_panel->hide();
        showTab();
    });
}

void Glacivar::showTab()
{
    m_tab = std::make_unique<GameTab>([this] { open(); });
    m_tabControl = std::make_unique<FigureWindowControl>(
        *m_tab, m_services.levels, m_services.compositor, m_services.scene.clock);
    m_tabControl->setLevel(figureLevel::front);
    // Without a compositor only the plate shows, so its rounded corners cover nothing with black.
    const QRect whole(0, 0, m_tab->width(), m_tab->height());
    m_tabControl->setInputRegion(whole);
    m_tabControl->setDrawnRegion(QRegion(tabPlate(whole.size()).toFillPolygon().toPolygon()) & whole);
    m_tab->show();
    m_tabControl->raise();
}

void Glacivar::dropTab()
{
    m_tabControl.reset();
    if (!m_tab)
        return;
    m_tab->hide();
    m_dropped.add(std::move(m_tab));
}

void Glacivar::close()
{
    if (m_closing)
        return;
    m_closing = true;
    closeChat();
    if (m_link)
        m_link->quit();
    disconnect(qApp, nullptr, this, nullptr);
    if (m_primary)
        disconnect(m_primary, nullptr, this, nullptr);
    m_pointer.reset();
    m_services.attention.releaseFocus();
    m_scene->sounds().stop();
    dropTab();
    m_frames.reset();
    m_control->setInputRegion({});
    m_tween.reset();
    const bool fades = m_services.compositor.active();
    m_control->fadeTo(0, fades ? closeTime : 0);
    m_tween = m_services.scene.clock.start(fades ? closeTime : 0, Clock::Repeat::once, [this] {
        m_tween.reset();
        m_panel->hide();
        Q_EMIT closed();
    });
}

void Glacivar::frame()
{
    if (m_hidden || m_closing)
        return;
    m_scene->update(m_services.scene.clock.now());
    const bool composited = m_services.compositor.active();
    // Without a compositor only what the scene draws may show, or it would cover the windows
    // below with black.
    if (m_panel->paintChanges(composited) && !composited)
        m_control->setDrawnRegion(m_panel->drawnArea() + (chat() ? chat()->coveredArea() : QRegion()));
}

void Glacivar::pointerTick()
{
    if (m_hidden || m_closing || !m_panel->isVisible())
        return;
    const QRect frame = m_panel->geometry();
    const qreal h = frame.height();
    // The input region is exactly what takes the pointer, so a click there never lags a tick.
    const QPainterPath area = m_scene->interactiveArea();
    QRegion region;
    for (const QPolygonF& polygon : area.toSubpathPolygons()) {
        const QRectF r = polygon.boundingRect();
        region += QRectF(r.x(), h - r.bottom(), r.width(), r.height()).toAlignedRect();
    }
    StripChat* const talk = chat();
    if (talk)
        region += talk->coveredArea();
    m_control->setInputRegion(region);
    if (talk && !m_services.compositor.active())
        m_control->setDrawnRegion(m_panel->drawnArea() + talk->coveredArea());

    std::optional<QPointF> inside;
    if (const auto pointer = globalPointer(m_services.input, CoordinateSpace::current())) {
        const QPointF at = CoordinateSpace::current().fromGlobal(pointer->position);
        if (frame.contains(at.toPoint()))
            inside = QPointF(at.x() - frame.x(), h - (at.y() - frame.y()));
    }
    const bool overChat = inside && talk && talk->covers(*inside);
    m_takesPointer = inside && (overChat || m_scene->isInteractive(*inside));
    // The keyboard is the chat's: its own window takes it while it is open.
    // The game's buttons under the chat take no hover: the chat is in front of them.
    const bool pointing = m_scene->hover(m_takesPointer && !overChat ? inside : std::nullopt);
    if (pointing)
        m_panel->setCursor(Qt::PointingHandCursor);
    else if (m_pointing)
        m_panel->setCursor(Qt::ArrowCursor);
    m_pointing = pointing;
}

} // namespace nivola::game
