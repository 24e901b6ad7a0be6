/*
 * Builds the account settings: an avatar row, an optional grid of avatars, a name row and the list
 * of hidden players. The pane keeps no profile data itself; it reads the player port and the
 * pending edits, and its controls only call into those two. Their `changed` signals lead back to
 * the show methods, which bring the widgets in line again. `showProfile` and `showHidden` replace
 * widgets, `showEdits` updates them in place, and `showGrid` adds or removes its row. The grid
 * relies on the avatar row being first in the column, and the hidden players' row is appended
 * last.
 */
#include "windows/account_pane.h"

#include "core/language_choice.h"
#include "texts/player_strings.h"
#include "texts/strings.h"
#include "windows/layer.h"
#include "windows/pane_row.h"
#include "windows/player_port.h"
#include "windows/profile_edits.h"
#include "windows/settings_tab.h"
#include "windows/small_button.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace nivola::windows {

namespace {

constexpr double hiddenTitleSize = 14.5;
constexpr double hiddenTextSize = 12.5;

// Looked up on each call, so a row that is built again takes the language current at that moment.
const PlayerStrings& playerTexts()
{
    return playerStrings(currentLanguage());
}

QColor faintFill()
{
    return QColor::fromRgbF(1, 1, 1, 0.1f);
}

// A label on a filled capsule: the "New" badge and the muted or blocked tag.
class CapsuleLabel final : public QLabel {
public:
    CapsuleLabel(const QString& text, int size, QFont::Weight weight, const QColor& ink, const QColor& fill,
        QMargins padding, QWidget* parent)
        : QLabel(text, parent)
        , m_fill(fill)
    {
        setTextFormat(Qt::PlainText);
        QFont font = this->font();
        font.setPixelSize(size);
        font.setWeight(weight);
        setFont(font);
        QPalette colours = palette();
        colours.setColor(QPalette::WindowText, ink);
        setPalette(colours);
        setAlignment(Qt::AlignCenter);
        // Measured with the font just set, and only once: a later `setText` would not resize the
        // capsule. An advance of 30 with 7 of padding on either side makes it 45 wide.
        const QFontMetrics metrics(font);
        setFixedSize(metrics.horizontalAdvance(text) + padding.left() + padding.right() + 1,
            metrics.height() + padding.top() + padding.bottom());
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        {
            // The inner block ends this painter before the base class opens its own, since a
            // widget takes one active painter at a time. Filling first leaves the text on top.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath capsule;
            capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
            painter.fillPath(capsule, m_fill);
        }
        QLabel::paintEvent(event);
    }

private:
    QColor m_fill;
};

QLabel* capsuleLabel(const QString& text, int size, QFont::Weight weight, const QColor& ink, const QColor& fill,
    QMargins padding, QWidget* parent)
{
    return new CapsuleLabel(text, size, weight, ink, fill, padding, parent);
}

// The avatar row's button: the avatar, "Change" and, while there are new avatars, the badge.
class AvatarButton final : public QAbstractButton {
public:
    explicit AvatarButton(QWidget* parent)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        // As wide as what it shows, whatever the row leaves it.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(10);
    }

    // The cast holds because the constructor installs a QHBoxLayout.
    QHBoxLayout* row() const { return static_cast<QHBoxLayout*>(layout()); }
    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // The base class leaves this pure virtual. The button draws nothing itself; its child widgets
    // are all that is seen.
    void paintEvent(QPaintEvent*) override { }
};

} // namespace

void drawPersonInCircle(QPainter& painter, const QRectF& box, const QColor& colour)
{
    const double side = std::min(box.width(), box.height());
    const QRectF circle(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke is 8% of the side but at least 1.2: a side of 50 gives 4, a side of 10 gives 1.2
    // instead of 0.8.
    const double line = std::max(1.2, side * 0.08);
    // Half the stroke falls outside the path, so the circle is drawn in by that much to stay
    // within the box.
    const QRectF inner = circle.adjusted(line / 2, line / 2, -line / 2, -line / 2);
    painter.setPen(QPen(colour, line));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(inner);
    QPainterPath ring;
    ring.addEllipse(inner);
    // The shoulders run past the circle and are cut off here: for a side of 100 their ellipse
    // spans 67 to 123 from the top. The clip replaces the caller's until `restore`.
    painter.setClipPath(ring);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const double head = side * 0.18;
    painter.drawEllipse(QPointF(circle.center().x(), circle.top() + side * 0.38), head, head);
    painter.drawEllipse(QPointF(circle.center().x(), circle.top() + side * 0.95), side * 0.34, side * 0.28);
    painter.restore();
}

// The badge is created as a child of `m_avatarButton`, so that member has to be initialised before
// `m_badge`; the declaration order in the class decides this.
AccountPane::AccountPane(SettingsTab& tab, PlayerPort& player, ProfileEdits& edits, QWidget* parent)
    : QWidget(parent)
    , m_player(player)
    , m_edits(edits)
    , m_column(new QVBoxLayout(this))
    , m_avatarButton(new AvatarButton(this))
    , m_badge(capsuleLabel(playerTexts().newBadge, 10, QFont::Black, Qt::black, QColor::fromRgbF(1.0f, 0.8f, 0.35f),
          QMargins(6, 2, 6, 2), m_avatarButton))
{
    Q_UNUSED(tab);
    const PlayerStrings& own = playerTexts();
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    auto* face = static_cast<AvatarButton*>(m_avatarButton);
    face->setToolTip(own.pickAvatar);
    face->row()->addWidget(paneText(own.change, 13, QFont::DemiBold, 0.55, face));
    face->row()->addWidget(m_badge);
    // The click only flips the flag; the row itself comes and goes in `showGrid`, run on the
    // edits' `changed` signal.
    connect(face, &QAbstractButton::clicked, this, [this] { m_edits.setPickingAvatar(!m_edits.pickingAvatar()); });
    m_avatarLabel = new RowLabel(own.avatar, own.avatarDetail);
    m_column->addWidget(new PaneRow(m_avatarLabel, face, false, this));

    auto* nameControl = new QWidget(this);
    auto* nameRow = new QHBoxLayout(nameControl);
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->setSpacing(8);
    nameRow->setAlignment(Qt::AlignTop);
    // Typing goes to the edits, and `showEdits` hands the stored name back to the field together
    // with its error and suggestions.
    m_field = m_player.nameField(
        fieldWidth, [this](const QString& text) { m_edits.setName(text); }, [this] { m_edits.saveName(); },
        nameControl);
    nameRow->addWidget(m_field, 0, Qt::AlignTop);
    m_save = new SmallButton(strings(currentLanguage()).friends.save, faintFill(), Qt::white, nameControl);
    // The slot's top margin sets the button 3 pixels lower than the field, though both are aligned
    // to the top.
    auto* saveSlot = new QWidget(nameControl);
    auto* saveColumn = new QVBoxLayout(saveSlot);
    saveColumn->setContentsMargins(0, 3, 0, 0);
    saveColumn->addWidget(m_save);
    nameRow->addWidget(saveSlot, 0, Qt::AlignTop);
    connect(m_save, &QAbstractButton::clicked, this, [this] { m_edits.saveName(); });
    m_column->addWidget(new PaneRow(new RowLabel(own.username, own.usernameDetail), nameControl, false, this));

    connect(&m_player, &PlayerPort::changed, this, [this] {
        // Filled in first, because `showProfile` ends in `showEdits`, which reads the name from
        // the edits.
        m_edits.fillName(m_player.profile());
        showProfile();
        showHidden();
    });
    connect(&m_edits, &ProfileEdits::changed, this, [this] {
        showEdits();
        showGrid();
    });
    // The signals report later changes only, so the first state is shown by hand.
    m_edits.fillName(m_player.profile());
    showProfile();
    showEdits();
    showGrid();
    showHidden();
    // While the name row is shown the profile is brought in afresh.
    m_player.refresh();
}

void AccountPane::showProfile()
{
    const std::optional<PlayerProfile> profile = m_player.profile();
    // Without a profile, avatar 0 stands in.
    const int avatar = profile ? profile->avatar : 0;
    auto* face = static_cast<AvatarButton*>(m_avatarButton);
    // Deleting the old avatar at once also takes it out of the layout, so the new one can go to
    // index 0, ahead of the "Change" text and the badge.
    delete m_avatar;
    m_avatar = m_player.avatar(avatar, avatarSize, face);
    face->row()->insertWidget(0, m_avatar);
    // Shown now, not after the layout has measured the row without it.
    m_avatar->show();
    m_badge->setVisible(m_player.hasNewAvatars());
    face->updateGeometry();
    showEdits();
}

void AccountPane::showEdits()
{
    const bool notSaveable = m_edits.nameNotSaveable(m_player.profile());
    const Strings::Friends& friends = strings(currentLanguage()).friends;
    m_save->setText(m_edits.savingName() ? friends.saving : friends.save);
    // The two captions may differ in length, so the fixed size is taken afresh from the hint after
    // each change of text.
    m_save->setFixedSize(m_save->sizeHint());
    m_save->setEnabled(!m_edits.savingName() && !notSaveable);
    // Dimmed only for a name that cannot be saved: a save under way keeps it opaque.
    auto* dim = static_cast<QGraphicsOpacityEffect*>(m_save->graphicsEffect());
    // Made on the first call and owned by the button from then on; later calls only set its
    // opacity. The cast above relies on no other kind of effect being set on this button.
    if (!dim) {
        dim = new QGraphicsOpacityEffect(m_save);
        m_save->setGraphicsEffect(dim);
    }
    dim->setOpacity(notSaveable ? 0.5 : 1.0);
    m_player.showName(m_field, m_edits.name(), m_edits.nameError(), m_edits.nameSuggestions());
    m_avatarLabel->setNote(m_edits.avatarError());
}

void AccountPane::showGrid()
{
    // Nothing to do when the flag and the row agree: picking with a row open, or not picking
    // without one. Repeated `changed` signals thus leave an open grid as it was built.
    if (m_edits.pickingAvatar() == (m_gridRow != nullptr))
        return;
    if (!m_edits.pickingAvatar()) {
        m_column->removeWidget(m_gridRow);
        m_gridRow->hide();
        // This may run while a widget inside the grid is still handling the click that led here,
        // so deletion waits for the event loop. Hiding it first makes it vanish immediately.
        m_gridRow->deleteLater();
        m_gridRow = nullptr;
        return;
    }
    const std::optional<PlayerProfile> profile = m_player.profile();
    auto* holder = new QWidget(this);
    auto* centred = new QHBoxLayout(holder);
    centred->setContentsMargins(0, 0, 0, 0);
    centred->addStretch(1);
    centred->addWidget(m_player.avatarGrid(
        profile ? profile->avatar : 0, gridAvatarSize, [this](int avatar) { m_edits.pickAvatar(avatar); }, holder));
    centred->addStretch(1);
    m_gridRow = new PaneRow({holder}, false, this);
    // Index 1 lies between the avatar row and the name row.
    m_column->insertWidget(1, m_gridRow);
}

// Builds the whole row anew on each call instead of comparing lists. Two hidden players give four
// widgets (title, detail and a line each); none gives three, the last being the note that nobody
// is hidden.
void AccountPane::showHidden()
{
    const PlayerStrings& own = playerTexts();
    if (m_hiddenRow) {
        m_column->removeWidget(m_hiddenRow);
        m_hiddenRow->hide();
        // Deferred because an undo button in this very row may have set off the rebuild. The
        // pointer is replaced further down.
        m_hiddenRow->deleteLater();
    }
    std::vector<QWidget*> content;
    auto* title = paneText(own.hiddenTitle, hiddenTitleSize, QFont::Normal, 1.0, this);
    content.push_back(title);
    auto* detail = paneText(own.hiddenDetail, hiddenTextSize, QFont::Normal, 0.55, this);
    detail->setWordWrap(true);
    content.push_back(detail);
    const std::vector<PlayerPort::Hidden> hidden = m_player.hiddenPlayers();
    if (hidden.empty()) {
        auto* none = paneText(own.noneHidden, hiddenTextSize, QFont::Normal, tertiaryOpacity, this);
        none->setWordWrap(true);
        none->setContentsMargins(0, 6, 0, 0);
        content.push_back(none);
    }
    for (const PlayerPort::Hidden& entry : hidden) {
        auto* line = new QWidget(this);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 6, 0, 0);
        row->setSpacing(10);
        row->addWidget(m_player.avatar(entry.avatar, 28, line));
        row->addWidget(paneText(entry.username, 13.5, QFont::Medium, 1.0, line));
        // Any kind other than "block" is shown as muted.
        row->addWidget(capsuleLabel(entry.kind == u"block" ? own.blocked : own.muted, 11, QFont::DemiBold,
            QColor::fromRgbF(1, 1, 1, 0.55f), faintFill(), QMargins(7, 2, 7, 2), line));
        row->addStretch(1);
        auto* undo = new SmallButton(own.undo, faintFill(), Qt::white, line);
        // The entry is captured by value, since the list it comes from is gone by the time of a
        // click.
        connect(undo, &QAbstractButton::clicked, this, [this, entry] { m_player.unhide(entry); });
        row->addWidget(undo);
        content.push_back(line);
    }
    m_hiddenRow = new PaneRow(content, true, this);
    m_column->addWidget(m_hiddenRow);
}

} // namespace nivola::windows
