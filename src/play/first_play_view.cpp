/*
 * Lays out the form for a name and an avatar, keeps it in step with the player's profile and sends
 * the save. Edits, picks and profile changes update m_name or m_avatar and go through refresh,
 * which derives the picture, the button's label and whether it can be pressed. save starts a
 * coroutine that may outlive the view and so carries its own copies of the name, the pick and the
 * final step. The column fixes the widget's size to its content, and resizeEvent passes size
 * changes on to whoever holds the window.
 */
#include "play/first_play_view.h"

#include "core/language_choice.h"
#include "friends/train_button.h"
#include "kit/close_button.h"
#include "kit/text_label.h"
#include "play/avatar_grid.h"
#include "play/layer.h"
#include "play/play_texts.h"
#include "play/player.h"
#include "play/player_symbols.h"
#include "play/username_field.h"
#include "texts/player_strings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>
#include <QWindow>

namespace nivola::play {

namespace {

constexpr int pickedAvatarSize = 96;
constexpr int gridAvatarSize = 40;
// The round close button in the panel's corner; its x as wide as a fifth of its 12-point square.
constexpr CloseButton::Look closeLook{24, 0.08, 0.16, 6, 12 * 0.18, 0.55};
constexpr int badgeSize = 26;
constexpr double dimmedOpacity = 0.5; // of the button while no save can start

// Counts characters as a reader sees them, not UTF-16 units: an e followed by a combining accent
// has size 2 but counts as 1. The finder returns -1 when no boundary is left, so empty text counts
// 0.
int characterCount(const QString& text)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (graphemes.toNextBoundary() != -1)
        ++count;
    return count;
}

// The avatar with a badge that says a click picks another.
class AvatarButton final : public QAbstractButton {
public:
    AvatarButton(AvatarImages images, QWidget* parent)
        : QAbstractButton(parent)
        , m_images(std::move(images))
    {
        // A widget cannot paint outside itself, so the button includes the shadow's margin on both
        // sides of the picture.
        const int side = pickedAvatarSize + 2 * AvatarView::shadowMargin(pickedAvatarSize);
        setFixedSize(side, side);
        setCursor(Qt::PointingHandCursor);
    }

    void setAvatar(int avatar)
    {
        m_avatar = avatar;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const int margin = AvatarView::shadowMargin(pickedAvatarSize);
        const QRectF frame(margin, margin, pickedAvatarSize, pickedAvatarSize);
        AvatarView::paint(painter, frame, m_images ? m_images(m_avatar) : QImage());
        painter.setRenderHint(QPainter::Antialiasing);
        // The badge starts 24 points before the frame's right and bottom edges and is 26 wide, so
        // it sticks out 2 points past both.
        const QRectF badge(frame.right() - badgeSize - 2 + 4, frame.bottom() - badgeSize - 2 + 4, badgeSize, badgeSize);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(badge);
        drawSwapArrows(painter, badge.adjusted(5, 5, -5, -5), Qt::black);
    }

private:
    AvatarImages m_images;
    int m_avatar = 0;
};

kit::TextLabel* centred(kit::TextLabel* label, int width)
{
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter);
    label->setFixedWidth(width);
    return label;
}

} // namespace

FirstPlayView::FirstPlayView(
    Services services, std::function<void()> done, std::function<void()> cancel, QWidget* parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_done(std::move(done))
    , m_cancel(std::move(cancel))
    , m_column(new QVBoxLayout(this))
    , m_close(new CloseButton(closeLook, this))
    , m_avatarButton(new AvatarButton(m_services.images, this))
    , m_avatarView(nullptr)
    , m_field(new UsernameField(fieldWidth, this))
    , m_button(new TrainButton(playerTexts().letsPlay, false, this))
{
    const PlayerStrings& own = playerTexts();
    setFixedWidth(panelWidth);
    // The width between the side margins: 420 - 2 * 30 = 360.
    const int inner = panelWidth - 60;
    m_column->setContentsMargins(30, 16, 30, 26);
    m_column->setSpacing(0);
    // Ties the panel's size to the column's size hint, so it grows and shrinks as the grid or a
    // message comes and goes.
    m_column->setSizeConstraint(QLayout::SetFixedSize);

    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch(1);
    closeRow->addWidget(m_close);
    m_column->addLayout(closeRow);
    connect(m_close, &QAbstractButton::clicked, this, [this] {
        if (m_cancel)
            m_cancel();
    });

    m_avatarButton->setToolTip(own.pickAvatar);
    m_column->addWidget(m_avatarButton, 0, Qt::AlignHCenter);
    connect(m_avatarButton, &QAbstractButton::clicked, this, [this] { setPicking(!picking()); });

    m_column->addSpacing(18);
    m_column->addWidget(
        centred(kit::textLabel(own.firstTitle, 21, QFont::Bold, Qt::white, this), inner), 0, Qt::AlignHCenter);
    m_column->addSpacing(6);
    m_column->addWidget(
        centred(kit::textLabel(own.firstLine, 13, QFont::Normal, QColor::fromRgbF(1, 1, 1, 0.6f), this), inner), 0,
        Qt::AlignHCenter);
    m_column->addSpacing(18);
    m_column->addWidget(m_field, 0, Qt::AlignHCenter);
    m_column->addSpacing(8);
    m_column->addWidget(
        centred(
            kit::textLabel(own.usernameDetail, 11, QFont::Normal, QColor::fromRgbF(1, 1, 1, 0.4f), this), fieldWidth),
        0, Qt::AlignHCenter);
    m_column->addSpacing(18);
    m_column->addWidget(m_button, 0, Qt::AlignHCenter);

    connect(m_field, &UsernameField::edited, this, [this](const QString& text) {
        m_name = text;
        refresh();
    });
    connect(m_field, &UsernameField::submitted, this, &FirstPlayView::save);
    connect(m_button, &QAbstractButton::clicked, this, &FirstPlayView::save);
    // The player may get a new profile while the panel is open, for instance from a refresh. That
    // can change the avatar shown and bring a suggested name.
    connect(&m_services.player, &Player::profileChanged, this, [this] {
        refresh();
        prefillName();
    });
    prefillName();
    refresh();
}

// Cuts only spaces and tabs; blanks inside the name stay. For " Ann " start stops at 1 and end at
// 4, so sliced(1, 3) gives "Ann". A name of blanks alone ends with start equal to end and gives an
// empty string.
QString FirstPlayView::trimmed(const QString& name)
{
    qsizetype start = 0;
    qsizetype end = name.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(name[start]))
        ++start;
    while (end > start && blank(name[end - 1]))
        --end;
    return name.sliced(start, end - start);
}

// A pick made here wins over the profile, so a profile refreshed meanwhile does not undo it.
// Without either, avatar 0 is shown.
int FirstPlayView::shownAvatar() const
{
    if (m_avatar)
        return *m_avatar;
    const auto& profile = m_services.player.profile();
    return profile ? profile->avatar : 0;
}

bool FirstPlayView::canSave() const
{
    // The blanks at the ends do not count: " ab " has 2 characters and cannot be saved. The same
    // test guards save, so pressing Return in the field gets no further than the button.
    return !m_saving && characterCount(trimmed(m_name)) >= shortestName;
}

void FirstPlayView::prefillName()
{
    const auto& profile = m_services.player.profile();
    const std::optional<QString> suggestion = profile ? profile->suggestion : std::nullopt;
    // Only a suggestion that is new fills the field, and only while it is empty.
    if (suggestion == m_suggestionSeen && !m_suggestionSeen)
        return;
    const bool changed = suggestion != m_suggestionSeen;
    // Remembered even when it is not used. A suggestion that arrives while the field holds text is
    // spent, and does not pop up later when the user empties the field.
    m_suggestionSeen = suggestion;
    if (!changed || !m_name.isEmpty() || !suggestion)
        return;
    m_name = *suggestion;
    m_field->setText(m_name);
    refresh();
}

void FirstPlayView::refresh()
{
    // The cast holds because the constructor puts an AvatarButton in this member and nothing
    // replaces it.
    static_cast<AvatarButton*>(m_avatarButton)->setAvatar(shownAvatar());
    if (m_grid)
        m_grid->setPicked(shownAvatar());
    m_button->setText(m_saving ? playerTexts().saving : playerTexts().letsPlay);
    // The two labels can differ in width, so the fixed size is taken anew after the text is set.
    m_button->setFixedSize(m_button->sizeHint());
    m_button->setEnabled(canSave());
    // The first refresh creates the effect, which the button then owns, and later ones find it
    // again. The cast relies on nobody giving the button another kind of effect.
    auto* dim = static_cast<QGraphicsOpacityEffect*>(m_button->graphicsEffect());
    if (!dim) {
        dim = new QGraphicsOpacityEffect(m_button);
        m_button->setGraphicsEffect(dim);
    }
    dim->setOpacity(canSave() ? 1.0 : dimmedOpacity);
}

void FirstPlayView::setPicking(bool picking)
{
    if (picking == this->picking())
        return;
    if (picking) {
        // The grid gets its parent when the column takes it in below. A pick is kept in m_avatar,
        // shown, and closes the grid from within the grid's own callback.
        m_grid = new AvatarGrid({m_services.player, m_services.defaults, m_services.clock, m_services.images},
            shownAvatar(), gridAvatarSize, [this](int avatar) {
                m_avatar = avatar;
                refresh();
                setPicking(false);
            });
        // Under the avatar, 16 points down.
        const int at = m_column->indexOf(m_avatarButton) + 1;
        // The close row is item 0 and the avatar button item 1, so the gap goes in at 2 and the
        // grid at 3.
        m_column->insertSpacing(at, 16);
        m_column->insertWidget(at + 1, m_grid, 0, Qt::AlignHCenter);
    } else {
        const int at = m_column->indexOf(m_grid.data());
        // The item just before the grid is the gap inserted with it. takeAt hands over ownership,
        // so it is deleted here; left in place, gaps would pile up with each opening.
        delete m_column->takeAt(at - 1);
        m_grid->hide();
        // The call may come from the grid's pick callback, so the grid must survive until control
        // is back in the event loop. Hiding it takes it out of the layout's size at once.
        m_grid->deleteLater();
        // picking() reads this pointer, so it has to be cleared now and not when the deletion
        // happens.
        m_grid = nullptr;
    }
    // Applies the changed layout at once, so that adjustSize works with the new height.
    m_column->activate();
    adjustSize();
}

void FirstPlayView::save()
{
    if (!canSave())
        return;
    const QString name = trimmed(m_name);
    // Set before the request starts: from here canSave is false, and a second click or Return
    // sends nothing.
    m_saving = true;
    m_field->setError(std::nullopt);
    refresh();
    // The lambda captures nothing on purpose: its closure is gone after this statement, while
    // parameters live in the coroutine's frame. The player comes by reference and must outlive the
    // request. The avatar stays empty when the user picked none.
    [](QPointer<FirstPlayView> self, Player& player, QString username, std::optional<int> avatar,
        std::function<void()> done) -> QCoro::Task<> {
        // Named, not converted in place: the compiler mishandles temporaries with destructors
        // inside a co_await expression.
        std::optional<QString> wanted = std::move(username);
        const SaveOutcome outcome = co_await player.saveProfile(std::move(wanted), avatar, true);
        // A save that succeeds after the panel closed still runs the step that waited.
        if (std::holds_alternative<SavedProfile>(outcome)) {
            // Reset before the waiting step runs, as that step may close the panel. The view is
            // not touched afterwards.
            if (self)
                self->m_saving = false;
            if (done)
                done();
            co_return;
        }
        if (!self)
            co_return;
        // refresh below reads this flag; still set, it would keep the button disabled and labelled
        // as saving after a refusal.
        self->m_saving = false;
        if (const auto* taken = std::get_if<NameTaken>(&outcome)) {
            self->m_field->setError(taken->message);
            self->m_field->setSuggestions(taken->suggestions);
        } else if (const auto* failed = std::get_if<SaveFailed>(&outcome)) {
            self->m_field->setError(failed->message);
            // Names offered by an earlier refusal do not belong to this failure.
            self->m_field->setSuggestions({});
        }
        self->refresh();
        self->m_column->activate();
        self->adjustSize();
    }(QPointer(this), m_services.player, name, m_avatar, m_done);
}

void FirstPlayView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath edge;
    // Inset by half a point, the 1-point line lies wholly inside the widget. The radius shrinks by
    // the same half from the panel's 22 to 21.5, which keeps the line parallel to the corner.
    edge.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 21.5, 21.5);
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.14f), 1));
    painter.drawPath(edge);
}

void FirstPlayView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Q_EMIT resized();
}

void FirstPlayView::mousePressEvent(QMouseEvent* event)
{
    // The panel has no title bar: its background moves it, once a press there turns into a drag.
    // A click hands the window manager no move that would wait for a release already gone.
    if (event->button() == Qt::LeftButton)
        m_pressedAt = event->position();
}

void FirstPlayView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressedAt || !event->buttons().testFlag(Qt::LeftButton))
        return;
    if ((event->position() - *m_pressedAt).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared before the move starts, so further motion of the same press does not ask for another
    // one.
    m_pressedAt.reset();
    if (QWindow* handle = window()->windowHandle())
        handle->startSystemMove();
}

void FirstPlayView::mouseReleaseEvent(QMouseEvent*)
{
    m_pressedAt.reset();
}

} // namespace nivola::play
