/*
 * Shows a ranking of players as a tab that is built anew from its state instead of being patched.
 * load() starts a coroutine that asks the player object for the board and stores either that board
 * or a failure text; rebuild() then drops the heading, body and foot and makes them again. body()
 * and foot() choose from the stored state which variant is built. LeaderboardRow paints one entry
 * for both the scrolling list and the foot, and its width constants also size the column heads, so
 * the columns line up. A changed profile leads to rebuild() without a new load.
 */
#include "play/leaderboard_tab.h"

#include "core/language_choice.h"
#include "friends/train_button.h"
#include "kit/text_label.h"
#include "network/server_api.h"
#include "play/first_play.h"
#include "play/first_play_view.h"
#include "play/layer.h"
#include "play/play_texts.h"
#include "play/player.h"
#include "play/player_symbols.h"
#include "texts/player_strings.h"
#include "texts/strings.h"

#include <QBoxLayout>
#include <QElapsedTimer>
#include <QFrame>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QTimer>

namespace nivola::play {

namespace {

constexpr int rowAvatarSize = 28;
constexpr int cardAvatarSize = 36;

QColor shade(double opacity)
{
    return QColor::fromRgbF(1, 1, 1, float(opacity));
}

QColor cardFill()
{
    return shade(0.13);
}

QFont sized(const QFont& base, int pixels, QFont::Weight weight)
{
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

// The user's own card in the heading: avatar, name and points on a faint rounded card.
class OwnCard final : public QWidget {
public:
    OwnCard(const Profile& profile, const QString& points, const AvatarImages& images, QWidget* parent)
        : QWidget(parent)
    {
        auto* row = new QHBoxLayout(this);
        // The avatar view is larger than its picture by a shadow margin on each side, so that
        // margin is taken off the left, top and bottom here and off the gap below. The picture
        // then stands 14 from the left edge as if it had no shadow; the right side holds text and
        // keeps its plain 14.
        row->setContentsMargins(14 - AvatarView::shadowMargin(cardAvatarSize),
            10 - AvatarView::shadowMargin(cardAvatarSize), 14, 10 - AvatarView::shadowMargin(cardAvatarSize));
        row->setSpacing(10 - AvatarView::shadowMargin(cardAvatarSize));
        row->addWidget(new AvatarView(images, profile.avatar, cardAvatarSize, this));
        auto* lines = new QVBoxLayout;
        lines->setSpacing(2);
        lines->addWidget(kit::textLabel(profile.username.value_or(QString()), 14, QFont::Bold, Qt::white, this));
        lines->addWidget(kit::textLabel(points, 12, QFont::DemiBold, playerGold(), this));
        row->addLayout(lines);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath card;
        card.addRoundedRect(QRectF(rect()), 12, 12);
        painter.fillPath(card, cardFill());
    }
};

// Repeats the geometry that LeaderboardRow::paintEvent computes by hand: the same side margins,
// the same fixed widths and no spacing. A change to one of the two must be made in the other, or
// the heads drift away from their cells.
QWidget* columnHeads(QWidget* parent)
{
    const PlayerStrings& own = playerTexts();
    auto* heads = new QWidget(parent);
    auto* row = new QHBoxLayout(heads);
    row->setContentsMargins(LeaderboardRow::side, 0, LeaderboardRow::side, 6);
    row->setSpacing(0);
    const auto head = [&](const QString& text, int width, Qt::Alignment alignment) {
        auto* label = kit::textLabel(text, 11, QFont::DemiBold, shade(0.35), heads);
        label->setAlignment(alignment | Qt::AlignVCenter);
        // A width of 0 marks the column that takes what the fixed ones leave, through the stretch
        // of 1 below.
        if (width > 0)
            label->setFixedWidth(width);
        row->addWidget(label, width > 0 ? 0 : 1);
    };
    head(own.rank, LeaderboardRow::rankWidth, Qt::AlignLeft);
    head(own.player, 0, Qt::AlignLeft);
    head(own.wins, LeaderboardRow::winsWidth, Qt::AlignRight);
    head(own.pointsColumn, LeaderboardRow::pointsWidth, Qt::AlignRight);
    return heads;
}

} // namespace

LeaderboardRow::LeaderboardRow(const Standing& standing, bool mine, AvatarImages images, QWidget* parent)
    : QWidget(parent)
    , m_standing(standing)
    , m_mine(mine)
    , m_images(std::move(images))
{
    // The height is fixed and the width follows the parent. The row keeps its own copy of the
    // standing, so it does not depend on the tab's board staying in place.
    setFixedHeight(rowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Goes by the rank value and not by the place in the list, so two entries that share rank 1 both
// get the gold crown. An empty result makes paintEvent draw the number.
std::optional<QColor> LeaderboardRow::crown() const
{
    switch (m_standing.rank) {
    case 1:
        return playerGold();
    case 2:
        return QColor::fromRgbF(0.82f, 0.82f, 0.82f);
    case 3:
        return QColor::fromRgbF(0.86f, 0.56f, 0.34f);
    default:
        return std::nullopt;
    }
}

QString LeaderboardRow::winsText() const
{
    return QString::number(m_standing.wins);
}

QString LeaderboardRow::pointsText() const
{
    return QString::number(m_standing.points);
}

QColor LeaderboardRow::background() const
{
    return m_mine ? QColor::fromRgbF(0.4f, 0.7f, 1.0f, 0.18f) : shade(0.13 * 0.6);
}

void LeaderboardRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath back;
    back.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(back, background());

    // The cells are measured from both edges inwards and the player cell gets the rest. In a row
    // 600 wide, rank covers 14 to 62, points 486 to 586, wins 406 to 486, and the player 62 to
    // 406.
    const QRectF inner = QRectF(rect()).adjusted(side, 0, -side, 0);
    const QRectF rankCell(inner.left(), 0, rankWidth, height());
    const QRectF pointsCell(inner.right() - pointsWidth, 0, pointsWidth, height());
    const QRectF winsCell(pointsCell.left() - winsWidth, 0, winsWidth, height());
    const QRectF playerCell(rankCell.right(), 0, winsCell.left() - rankCell.right(), height());

    if (const auto colour = crown()) {
        drawCrown(painter, QRectF(rankCell.left(), height() / 2.0 - 8, 16, 16), *colour);
    } else {
        painter.setFont(sized(font(), 13, QFont::DemiBold));
        painter.setPen(shade(0.55));
        painter.drawText(rankCell, Qt::AlignLeft | Qt::AlignVCenter, QString::number(m_standing.rank));
    }

    // Centred by hand: with a height of 42 the picture of 28 runs from 7 to 35.
    const QRectF avatar(playerCell.left(), height() / 2.0 - rowAvatarSize / 2.0, rowAvatarSize, rowAvatarSize);
    // The image source may be unset; a null image is then handed to the painter helper.
    AvatarView::paint(painter, avatar, m_images ? m_images(m_standing.avatar) : QImage());
    const QFont nameFont = sized(font(), 14, m_mine ? QFont::Bold : QFont::Medium);
    QFont badgeFont = sized(font(), 10, QFont::Bold);
    const QString you = playerTexts().you;
    const QFontMetricsF badgeMetrics(badgeFont);
    const QSizeF badge(badgeMetrics.horizontalAdvance(you) + 12, badgeMetrics.height() + 4);
    // Leaves 10 between avatar and name and 8 before the wins. In a row 600 wide that is 406 - 100
    // - 8 = 298, less the badge and its gap of 10 in the user's own row. A very narrow row makes
    // it negative, hence the floor of 0 when the name is cut.
    double nameRoom = playerCell.right() - (avatar.right() + 10) - 8;
    if (m_mine)
        nameRoom -= badge.width() + 10;
    const QString name
        = QFontMetricsF(nameFont).elidedText(m_standing.username, Qt::ElideRight, std::max(0.0, nameRoom));
    painter.setFont(nameFont);
    painter.setPen(Qt::white);
    // As wide as the cut name plus 1, not as the cell, because the badge is placed from this box's
    // right edge and should follow the name directly.
    const QRectF nameBox(avatar.right() + 10, 0, QFontMetricsF(nameFont).horizontalAdvance(name) + 1, height());
    painter.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter, name);
    if (m_mine) {
        // The badge was measured with 12 added to the text's width and 4 to its height; a corner
        // radius of half the height makes its ends round.
        const QRectF box(QPointF(nameBox.right() + 10, height() / 2.0 - badge.height() / 2), badge);
        painter.setPen(Qt::NoPen);
        painter.setBrush(playerGold());
        painter.drawRoundedRect(box, badge.height() / 2, badge.height() / 2);
        painter.setFont(badgeFont);
        painter.setPen(Qt::black);
        painter.drawText(box, Qt::AlignCenter, you);
    }

    painter.setFont(sized(font(), 13, QFont::Normal));
    painter.setPen(shade(0.55));
    painter.drawText(winsCell, Qt::AlignRight | Qt::AlignVCenter, winsText());
    painter.setFont(sized(font(), 14, QFont::Bold));
    painter.setPen(playerGold());
    painter.drawText(pointsCell, Qt::AlignRight | Qt::AlignVCenter, pointsText());
}

// The player is held by reference and is read on each rebuild, so it must outlive the tab. The
// rebuild at the end gives the tab its loading look before the first load has begun.
LeaderboardTab::LeaderboardTab(Services services, QWidget* parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_column(new QVBoxLayout(this))
{
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, Qt::white);
    setPalette(colours);
    m_column->setContentsMargins(28, 22, 28, 22);
    m_column->setSpacing(0);
    connect(&m_services.player, &Player::profileChanged, this, &LeaderboardTab::rebuild);
    rebuild();
}

// Both fields must agree, so another player who shares the rank is not taken for the user. Without
// `me` no entry matches.
bool LeaderboardTab::isOwn(const Standing& entry, const std::optional<Standing>& me)
{
    return me && me->rank == entry.rank && me->username == entry.username;
}

void LeaderboardTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Show events come each time the tab returns to the screen. The flag is set before load(), so
    // later showings neither load again nor repeat a failed try.
    if (!m_loadedOnce) {
        m_loadedOnce = true;
        load();
    }
}

// The order matters: whether this is a retry is read from the old failure, and m_loading is set
// before rebuild(), so that the failed view is drawn with its button disabled. The old failure is
// kept until the answer is in.
void LeaderboardTab::load()
{
    if (m_loading)
        return;
    m_loading = true;
    // After a failure the message stays while its button says it tries again.
    const bool retrying = m_failed.has_value();
    QElapsedTimer since;
    since.start();
    rebuild();
    // The lambda captures nothing on purpose: its parameters are copied into the coroutine's
    // frame, whereas captures would die with the lambda object at the end of this statement,
    // before the awaited answer comes.
    [](QPointer<LeaderboardTab> self, Player& player, bool retry, QElapsedTimer started) -> QCoro::Task<> {
        std::optional<Board> board;
        std::optional<QString> failure;
        try {
            board = co_await player.leaderboard();
        } catch (const ServerError& error) {
            // A server error brings its own text to show; other standard exceptions get the
            // generic line in the current language.
            failure = error.localizedDescription();
        } catch (const std::exception&) {
            failure = strings(currentLanguage()).errors.generic;
        }
        // A tab that left the screen takes what came with it.
        if (!self)
            co_return;
        // Captures by value, since the coroutine may have ended by the time the timer calls it.
        // The tab is tested again because it can go away during that wait.
        const auto shown = [self, board, failure] {
            if (!self)
                return;
            // A failed reload leaves an earlier board in place, and body() then still shows the
            // list. The failure is assigned in both cases, so a success clears the old message.
            if (board)
                self->m_board = board;
            self->m_failed = failure;
            self->m_loading = false;
            self->rebuild();
        };
        // A try that fails at once still shows that it tried.
        const qint64 left = retry ? retryShown - started.elapsed() : 0;
        // A retry answered after 120 ms waits another 380 to fill the 500; one that took 800 ms
        // gives -300 and is shown at once, as is a first load. The wait holds for good answers
        // too. With the tab as context, Qt drops the call if the tab is destroyed.
        if (left > 0)
            QTimer::singleShot(left, self.data(), shown);
        else
            shown();
    }(QPointer(this), m_services.player, retrying, since);
}

LeaderboardTab::Body LeaderboardTab::body() const
{
    // A board wins over a failure, so the failure text is shown just while no board has ever
    // arrived. With neither, the tab counts as loading, even before load() has run.
    if (m_board)
        return m_board->top.empty() ? Body::empty : Body::list;
    return m_failed ? Body::failed : Body::loading;
}

LeaderboardTab::Foot LeaderboardTab::foot() const
{
    if (!m_board)
        return Foot::none;
    // The own row comes before the prompt: a user whom the server ranks outside the top rows sees
    // that place, whether or not the profile has a name.
    if (m_board->me
        && std::ranges::none_of(m_board->top, [&](const Standing& entry) { return isOwn(entry, m_board->me); }))
        return Foot::ownRow;
    const auto& profile = m_services.player.profile();
    if ((!profile || !profile->username) && m_services.firstPlay)
        return Foot::pickName;
    return Foot::none;
}

QString LeaderboardTab::ownCardPoints() const
{
    // m_cardPoints is not cleared by rebuild(), so the card's presence decides whether the text
    // still counts.
    return m_card ? m_cardPoints : QString();
}

// Can run inside the click of a button it is about to remove, by way of load(). That is why the
// old views go through deleteLater(): deleting them here would destroy the sender during its own
// signal. They are hidden at once because the deletion waits for the event loop.
void LeaderboardTab::rebuild()
{
    for (QWidget* old : {m_heading, m_bodyView, m_footView}) {
        if (old) {
            m_column->removeWidget(old);
            old->hide();
            old->deleteLater();
        }
    }
    // The rows, card and button are children of the views just dropped, so the pointers are
    // cleared before the new parts set them. At most one part sets m_action: a failed body needs a
    // missing board, the name prompt an existing one.
    m_rows.clear();
    m_footRow = nullptr;
    m_action = nullptr;
    m_card = nullptr;
    buildHeading();
    buildBody();
    buildFoot();
}

void LeaderboardTab::buildHeading()
{
    const PlayerStrings& own = playerTexts();
    m_heading = new QWidget(this);
    auto* outer = new QVBoxLayout(m_heading);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* top = new QHBoxLayout;
    auto* lines = new QVBoxLayout;
    lines->setSpacing(6);
    lines->addWidget(kit::textLabel(own.leaderboard, 22, QFont::Bold, Qt::white, m_heading));
    auto* line = kit::textLabel(own.leaderboardLine, 13, QFont::Normal, shade(0.55), m_heading);
    line->setWordWrap(true);
    lines->addWidget(line);
    auto* how = kit::textLabel(own.howPoints, 12, QFont::Normal, shade(0.35), m_heading);
    how->setWordWrap(true);
    lines->addWidget(how);
    top->addLayout(lines, 1);
    const auto& profile = m_services.player.profile();
    // The card needs a name. Its points text is kept as well, so that ownCardPoints() can return
    // it.
    if (profile && profile->username) {
        m_cardPoints = own.points(profile->points);
        m_card = new OwnCard(*profile, m_cardPoints, m_services.images, m_heading);
        top->addWidget(m_card, 0, Qt::AlignTop);
    }
    outer->addLayout(top);
    outer->addSpacing(16);
    outer->addWidget(columnHeads(m_heading));
    m_column->insertWidget(0, m_heading);
}

void LeaderboardTab::buildBody()
{
    const PlayerStrings& own = playerTexts();
    switch (body()) {
    case Body::list: {
        auto* scroll = new QScrollArea(this);
        scroll->setFrameShape(QFrame::NoFrame);
        // The list takes the viewport's width, so names are shortened to fit instead of the rows
        // running past the edge.
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->viewport()->setAutoFillBackground(false);
        auto* list = new QWidget;
        list->setAutoFillBackground(false);
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 4, 0, 4);
        rows->setSpacing(4);
        for (const Standing& entry : m_board->top) {
            auto* row = new LeaderboardRow(entry, isOwn(entry, m_board->me), m_services.images, list);
            rows->addWidget(row);
            m_rows.push_back(row);
        }
        // Takes the spare height, so a short list stays at the top.
        rows->addStretch(1);
        scroll->setWidget(list);
        m_bodyView = scroll;
        break;
    }
    case Body::empty: {
        auto* empty = kit::textLabel(own.emptyBoard, 13, QFont::Normal, shade(0.55), this);
        empty->setWordWrap(true);
        empty->setAlignment(Qt::AlignCenter);
        m_bodyView = empty;
        break;
    }
    case Body::failed: {
        m_bodyView = new QWidget(this);
        auto* stack = new QVBoxLayout(m_bodyView);
        stack->setSpacing(10);
        stack->addStretch(1);
        // body() gives failed just when m_failed holds a text, so it can be read here without a
        // test.
        auto* message = kit::textLabel(*m_failed, 13, QFont::Normal, shade(0.55), m_bodyView);
        message->setWordWrap(true);
        message->setAlignment(Qt::AlignCenter);
        stack->addWidget(message);
        // Without a server there is nothing to try again.
        if (m_services.player.hasServer()) {
            auto* again = new TrainButton(m_loading ? own.trying : own.tryAgain, true, m_bodyView);
            again->setEnabled(!m_loading);
            connect(again, &QAbstractButton::clicked, this, &LeaderboardTab::load);
            stack->addWidget(again, 0, Qt::AlignHCenter);
            m_action = again;
        }
        stack->addStretch(1);
        break;
    }
    case Body::loading: {
        m_bodyView = new QWidget(this);
        auto* centre = new QVBoxLayout(m_bodyView);
        auto* spinner = new QProgressBar(m_bodyView);
        // An equal minimum and maximum of 0 turns a Qt progress bar into a busy indicator.
        spinner->setRange(0, 0);
        spinner->setTextVisible(false);
        spinner->setFixedSize(80, 6);
        centre->addWidget(spinner, 0, Qt::AlignCenter);
        break;
    }
    }
    // The stretch gives the body all spare height and keeps the foot at the bottom. The fixed
    // indexes 0, 1 and 2 rely on rebuild() making the parts in that order.
    m_column->insertWidget(1, m_bodyView, 1);
}

void LeaderboardTab::buildFoot()
{
    const PlayerStrings& own = playerTexts();
    // Made even when nothing goes into it, so the column always has its three parts.
    m_footView = new QWidget(this);
    auto* foot = new QVBoxLayout(m_footView);
    foot->setContentsMargins(0, 0, 0, 0);
    foot->setSpacing(0);
    // The local layout hides the method of the same name, hence `this->`.
    switch (this->foot()) {
    case Foot::ownRow: {
        foot->addSpacing(4);
        auto* divider = new QFrame(m_footView);
        divider->setFixedHeight(1);
        divider->setAutoFillBackground(true);
        QPalette line = divider->palette();
        line.setColor(QPalette::Window, shade(0.2 * 0.4));
        divider->setPalette(line);
        foot->addWidget(divider);
        foot->addSpacing(4);
        // foot() returns ownRow just when the board and its `me` are both set.
        m_footRow = new LeaderboardRow(*m_board->me, true, m_services.images, m_footView);
        foot->addWidget(m_footRow);
        break;
    }
    case Foot::pickName: {
        foot->addSpacing(10);
        auto* row = new QHBoxLayout;
        row->addWidget(kit::textLabel(own.pickNameFirst, 13, QFont::Normal, shade(0.55), m_footView));
        row->addStretch(1);
        auto* pick = new TrainButton(own.pickName, true, m_footView);
        connect(pick, &QAbstractButton::clicked, this, [this] {
            // foot() offers this prompt just when firstPlay is set. The inner callback holds a
            // guarded pointer, as the tab may be gone when the panel calls it; the load then
            // fetches the board afresh.
            m_services.firstPlay->show([self = QPointer(this)] {
                if (self)
                    self->load();
            });
        });
        row->addWidget(pick);
        foot->addLayout(row);
        m_action = pick;
        break;
    }
    case Foot::none:
        break;
    }
    m_column->insertWidget(2, m_footView);
}

} // namespace nivola::play
