/*
 * Builds the friends tab: an invite card in the left column, and in the right one the sign-in
 * card, requests, friends, invitations, own computers and waiting trains. State flows in through
 * follow(), which runs on each change of Friends or Account; the list sections are rebuilt when
 * they differ from what was last drawn. Clicks flow out through a plain method that checks and
 * marks the state, then a coroutine that awaits the server. After such a wait the tab may be gone,
 * so it is reached through a QPointer. followForms() derives both forms from the members and must
 * run after they change.
 */
#include "friends/friends_tab.h"

#include "core/click_label.h"
#include "core/language_choice.h"
#include "core/usage_events.h"
#include "friends/friend_colours.h"
#include "friends/friend_snowman.h"
#include "friends/friends.h"
#include "friends/friends_tab_parts.h"
#include "friends/layer.h"
#include "friends/outbox.h"
#include "friends/send_bubble_model.h"
#include "friends/train_button.h"
#include "kit/capsule_button.h"
#include "kit/kit_colours.h"
#include "kit/toast.h"
#include "network/account.h"
#include "network/server_api.h"
#include "texts/strings.h"

#include <QAction>
#include <QCursor>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace nivola::friends {

using namespace Qt::StringLiterals;
using namespace tabParts;

namespace {

const QString exampleAddress = u"friend@example.com"_s;

QColor secondary()
{
    return withOpacity(Qt::white, 0.62);
}

QColor tertiary()
{
    return withOpacity(Qt::white, 0.42);
}

// Looked up anew at each call. Labels filled once while the tab is built keep the language of that
// moment, while those written by follow() and followForms() take the current one at their next
// run.
const Strings::Friends& texts()
{
    return strings(currentLanguage()).friends;
}

// Drawn at half opacity while `dimmed`.
void dim(QWidget& widget, bool dimmed, double opacity = 0.5)
{
    if (!dimmed) {
        // Taking the effect off, rather than setting it to full opacity, spares the widget the
        // detour through an offscreen picture. Qt deletes the old effect here, so no pointer to it
        // may be kept.
        widget.setGraphicsEffect(nullptr);
        return;
    }
    // followForms() runs on each keystroke, so an effect already in place is reused instead of
    // being replaced each time.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget.graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(&widget);
        widget.setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

// Empties a section before it is rebuilt. The widgets go through deleteLater because a rebuild can
// start inside a click of a button in that very section, as when a request is answered or a rename
// is saved: the button and the values its handler captured must outlive the call. `box` must
// already have a layout, which stays in place for the new content.
void clear(QWidget& box)
{
    QLayout* layout = box.layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Gone from sight at once: until the loop deletes it, it would stand over what replaces it.
            widget->hide();
            widget->deleteLater();
        } else if (QLayout* inner = item->layout())
            inner->deleteLater();
        // The layout item is separate from the widget it held and belongs to the caller after
        // takeAt, spacers included.
        delete item;
    }
}

// Gives `box` its layout; the constructor installs it, so `box` must not have one yet. Margins and
// spacing are set outright because Qt would otherwise take them from the platform's style.
QVBoxLayout* column(QWidget* box, int spacing = 0, QMargins margins = {})
{
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    return layout;
}

QHBoxLayout* row(QWidget* box, int spacing = 0, QMargins margins = {})
{
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    return layout;
}

QScrollArea* scroller(QWidget* content, bool indicators, QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the width of the area, which word wrap needs as there is no
    // horizontal bar; a content lower than the area is stretched to its height, which is how the
    // left column's height tells the room there is.
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(indicators ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    area->setWidget(content);
    // The window's sky shows through; setting the widget made it fill its background.
    area->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    return area;
}

// A snowman in a friend's scarf, `size` large.
QWidget* snowman(const QColor& scarf, QSize size, QWidget* parent)
{
    auto* figure = new FriendSnowman(scarf, parent);
    figure->setFixedSize(size);
    return figure;
}

// The friend's round picture: the name's gradient, the snowman at its bottom and the online dot.
class Avatar final : public QWidget {
public:
    static constexpr int side = 64;

    Avatar(const QString& name, bool online, QWidget* parent)
        : QWidget(parent)
        , m_name(name)
        , m_online(online)
    {
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath circle;
        circle.addEllipse(QRectF(0, 0, side, side));
        QLinearGradient fill(0, 0, side, side);
        fill.setColorAt(0, avatarTop(m_name));
        fill.setColorAt(1, avatarBottom(m_name));
        painter.fillPath(circle, fill);
        // The clip holds for the snowman alone. It must be lifted before the online dot, which
        // sits in the square's corner and partly outside the circle.
        painter.save();
        painter.setClipPath(circle);
        // With a side of 64 the snowman stands at x 11 and y 20, 42 wide and 50 high. It reaches
        // down to 70, so its last 6 points fall below the circle and are cut off by the clip.
        FriendSnowman::draw(painter, QRectF((side - 42) / 2.0, side - 50 + 6, 42, 50), scarfColour(m_name));
        painter.restore();
        constexpr double dot = 14;
        constexpr double edge = 2.5;
        // The dark disc of 14 is drawn first and the coloured one over it, 2.5 smaller on each
        // side. That leaves a dot 9 wide with a dark rim, which sets it apart from the picture.
        const QRectF spot(side - dot, side - dot, dot, dot);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(0.13F, 0.16F, 0.27F));
        painter.drawEllipse(spot);
        painter.setBrush(m_online ? onlineGreen() : offlineGray());
        painter.drawEllipse(spot.adjusted(edge, edge, -edge, -edge));
    }

private:
    QString m_name;
    bool m_online;
};

// One of the user's computers: a faint circle with a laptop and the online dot.
class MacIcon final : public QWidget {
public:
    static constexpr int side = 36;

    MacIcon(bool green, QWidget* parent)
        : QWidget(parent)
        , m_green(green)
    {
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(Qt::white, 0.06));
        painter.drawEllipse(QRectF(0, 0, side, side));
        drawSymbol(painter, Symbol::laptop, QRectF(11, 11, 14, 14), withOpacity(Qt::white, 0.85));
        constexpr double dot = 11;
        constexpr double edge = 2;
        // The disc covers 25 to 36 in both directions; drawn 2 smaller on each side, the coloured
        // dot is 7 wide inside a dark rim.
        const QRectF spot(side - dot, side - dot, dot, dot);
        painter.setBrush(QColor::fromRgbF(0.09F, 0.14F, 0.3F));
        painter.drawEllipse(spot);
        painter.setBrush(m_green ? onlineGreen() : offlineGray());
        painter.drawEllipse(spot.adjusted(edge, edge, -edge, -edge));
    }

private:
    bool m_green;
};

// A request's card: a gold gradient from its leading edge, edged in gold.
class GoldCard final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient fill(0, 0, width(), 0);
        fill.setColorAt(0, withOpacity(gold(), 0.14));
        fill.setColorAt(1, withOpacity(gold(), 0.04));
        painter.setBrush(fill);
        painter.setPen(QPen(withOpacity(gold(), 0.3), 1));
        // Half a point in on each side: the outline is 1 wide and centred on its path, so on the
        // bare rectangle its outer half would be cut off by the widget's edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

// The three sample cards of the empty list: dashed outlines with a snowman each, faint bars where
// a name, a state and a button would be.
class SampleCards final : public QWidget {
public:
    explicit SampleCards(QWidget* parent)
        : QWidget(parent)
    {
        // The same terms paintEvent steps through from top to bottom: 18 above the circle, 64 for
        // it, then gaps and bars, 30 for the button and 14 below, 170 in all. A changed size or
        // gap has to be changed in both places.
        setFixedHeight(18 + 64 + 8 + 9 + 8 + 7 + 8 + 4 + 30 + 14);
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Three cards with two gaps of 12. At a width of 600 each card is (600 - 24) / 3 = 192
        // wide, and they start at 0, 204 and 408.
        const double cardWidth = (width() - 2 * 12) / 3.0;
        for (int index = 0; index < 3; ++index) {
            const QRectF card(index * (cardWidth + 12), 0, cardWidth, height());
            QPen dashed(withOpacity(Qt::white, 0.12), 1.5);
            // Qt counts dashes in pen widths, so the lengths are divided by the pen's 1.5 to come
            // out as dashes of 5 and gaps of 4 points.
            dashed.setDashPattern({5 / 1.5, 4 / 1.5});
            painter.setPen(dashed);
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(card.adjusted(0.75, 0.75, -0.75, -0.75), 12, 12);
            painter.setPen(Qt::NoPen);
            const double middle = card.center().x();
            const QRectF circle(middle - 32, card.top() + 18, 64, 64);
            painter.setBrush(withOpacity(Qt::white, 0.05));
            painter.drawEllipse(circle);
            painter.save();
            QPainterPath clip;
            clip.addEllipse(circle);
            painter.setClipPath(clip);
            // The middle card keeps a coloured scarf and twice the opacity of the others. The
            // outer two take a name's scarf colour with its saturation removed, so they come out
            // grey but not equally bright.
            QColor scarf = index == 0 ? scarfColour(u"Ana"_s) : index == 2 ? scarfColour(u"Gio"_s) : red();
            if (index != 1) {
                scarf = QColor::fromHsvF(scarf.hsvHueF(), 0, scarf.valueF());
                painter.setOpacity(0.35);
            } else {
                painter.setOpacity(0.7);
            }
            FriendSnowman::draw(painter, QRectF(middle - 21, circle.bottom() - 50 + 6, 42, 50), scarf);
            // Also takes back the opacity set for the snowman, so that the bars below are drawn
            // with their own faint white alone.
            painter.restore();
            painter.setBrush(withOpacity(Qt::white, 0.08));
            // The circle ends at 82, so the bars lie at 90 to 99 and 107 to 114 and the button at
            // 126 to 156, which leaves 14 to the card's lower edge at 170.
            double y = circle.bottom() + 8;
            painter.drawRoundedRect(QRectF(middle - 30, y, 60, 9), 4.5, 4.5);
            y += 9 + 8;
            painter.drawRoundedRect(QRectF(middle - 20, y, 40, 7), 3.5, 3.5);
            y += 7 + 8 + 4;
            painter.setBrush(withOpacity(Qt::white, 0.06));
            painter.drawRoundedRect(QRectF(card.left() + 12, y, card.width() - 24, 30), 15, 15);
        }
    }
};

QWidget* stepTile(int number, const QString& text, QWidget* parent)
{
    auto* tile = new Backing({.radius = 10, .fill = withOpacity(Qt::white, 0.05), .border = QColor()}, parent);
    QHBoxLayout* line = row(tile, 10, {12, 10, 12, 10});
    QLabel* badge = textLabel(QString::number(number), 11, QFont::Bold, Qt::white, tile);
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(22, 22);
    // The radius is half of the badge's fixed 22, which makes it a circle; the two have to change
    // together.
    badge->setStyleSheet(u"background: rgb(204, 33, 51); border-radius: 11px;"_s);
    line->addWidget(badge);
    line->addWidget(textLabel(text, 12.5, QFont::Normal, withOpacity(Qt::white, 0.85), tile));
    line->addStretch(1);
    return tile;
}

} // namespace

// Makes the sections once, in the order they stand on the page; later changes fill, show or hide
// them but do not move them. The boxes for requests, friends, invitations and computers get an
// empty layout here because the show methods cast and fill that layout without checking for it.
FriendsTab::FriendsTab(Services services, QWidget* parent)
    : QWidget(parent)
    , m_services(std::move(services))
{
    QHBoxLayout* page = row(this, 26, {24, 0, 0, 0});

    m_leftColumn = new QWidget;
    QVBoxLayout* left = column(m_leftColumn, 0, {0, 24, 0, 24});
    left->addWidget(makeInviteCard());
    left->addStretch(1);
    // The column's height is what fitEmptyBox() measures the empty friends box by; eventFilter()
    // picks it up at each resize.
    m_leftColumn->installEventFilter(this);
    m_left = scroller(m_leftColumn, false, this);
    m_left->setFixedWidth(leftWidth);
    page->addWidget(m_left, 0);

    auto* content = new QWidget;
    m_right = column(content, 0, {0, 24, 24, 24});
    m_signIn = makeSignInCard();
    m_right->addWidget(m_signIn);
    m_right->addSpacing(16);
    m_requests = new QWidget(content);
    column(m_requests);
    m_right->addWidget(m_requests);
    m_header = makeHeader();
    m_right->addWidget(m_header);
    m_friendsBox = new QWidget(content);
    column(m_friendsBox);
    m_right->addWidget(m_friendsBox);
    m_invitations = new QWidget(content);
    column(m_invitations);
    m_right->addWidget(m_invitations);
    m_macsSection = new QWidget(content);
    column(m_macsSection, 10, {0, 20, 0, 0});
    m_right->addWidget(m_macsSection);
    m_trainsRow = new QWidget(content);
    QHBoxLayout* trains = row(m_trainsRow, 6, {0, 14, 0, 0});
    trains->addWidget(new SymbolView(Symbol::tram, 12, tertiary(), m_trainsRow));
    m_trains = textLabel({}, 12, QFont::Normal, tertiary(), m_trainsRow);
    trains->addWidget(m_trains, 1);
    m_right->addWidget(m_trainsRow);
    m_right->addStretch(1);
    page->addWidget(scroller(content, true, this), 1);

    connect(&m_services.friends, &Friends::changed, this, &FriendsTab::follow);
    connect(&m_services.account, &Account::availableChanged, this, &FriendsTab::follow);
    // Has to come last: it writes to nearly all the widgets made above, and gives the tab its
    // first content without waiting for a signal.
    follow();
}

FriendsTab::~FriendsTab()
{
    // A tab destroyed while on screen must stop the close watch itself, because after this
    // destructor a hide no longer reaches this class's hideEvent. A hidden tab has already stopped
    // it there.
    if (isVisible())
        m_services.friends.watchClosely(false);
}

QWidget* FriendsTab::makeInviteCard()
{
    auto* card = new QWidget;
    QVBoxLayout* stack = column(card);
    // The picture is optional twice over: the function may be unset and the image it gives may be
    // null. In both cases the card starts with its title.
    const QImage picture = m_services.trainPicture ? m_services.trainPicture() : QImage();
    if (!picture.isNull()) {
        auto* view = new QLabel(card);
        const qreal ratio = devicePixelRatioF();
        // Scaled to device pixels and then marked with the ratio, so it is sharp on a dense
        // screen. At a ratio of 2 the image is twice leftWidth in pixels and still takes up
        // leftWidth on the page.
        QImage scaled = picture.scaledToWidth(int(leftWidth * ratio), Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(ratio);
        view->setPixmap(QPixmap::fromImage(scaled));
        stack->addWidget(view);
        stack->addSpacing(12);
    }
    QLabel* title = textLabel(texts().inviteTitle, 21, QFont::Bold, Qt::white, card);
    title->setWordWrap(true);
    stack->addWidget(title);
    stack->addSpacing(5);
    QLabel* line = textLabel(texts().inviteLine, 13, QFont::Normal, secondary(), card);
    line->setWordWrap(true);
    stack->addWidget(line);
    stack->addSpacing(14);

    auto* form = new Backing({}, card);
    QVBoxLayout* fields = column(form, 0, {14, 14, 14, 14});
    m_nameRow = new QWidget(form);
    QVBoxLayout* nameColumn = column(m_nameRow);
    m_name = new FieldRow(Symbol::person, texts().namePlaceholder, m_nameRow);
    nameColumn->addWidget(m_name);
    QLabel* detail = textLabel(texts().nameDetail, 11.5, QFont::Normal, tertiary(), m_nameRow);
    detail->setWordWrap(true);
    detail->setContentsMargins(2, 6, 2, 12);
    nameColumn->addWidget(detail);
    fields->addWidget(m_nameRow);
    m_email = new FieldRow(Symbol::envelope, exampleAddress, form);
    fields->addWidget(m_email);
    m_noteLabel = textLabel({}, 12, QFont::Normal, withOpacity(Qt::white, 0.8), form);
    m_noteLabel->setWordWrap(true);
    m_noteLabel->setContentsMargins(0, 10, 0, 0);
    fields->addWidget(m_noteLabel);
    fields->addSpacing(14);
    auto* actions = new QWidget(form);
    QHBoxLayout* line2 = row(actions, 8);
    // In a long language the count takes a second line beside the button.
    m_invitesLeft = textLabel({}, 11, QFont::Normal, tertiary(), actions);
    m_invitesLeft->setWordWrap(true);
    line2->addWidget(m_invitesLeft, 1);
    m_invite = new TrainButton(texts().invite, false, actions);
    line2->addWidget(m_invite, 0, Qt::AlignVCenter);
    fields->addWidget(actions);
    stack->addWidget(form);

    // Return starts the invitation from either field, even while the button is disabled; that is
    // why invite() repeats the button's checks.
    for (QLineEdit* field : {&m_name->field(), &m_email->field()}) {
        connect(field, &QLineEdit::textChanged, this, &FriendsTab::followForms);
        connect(field, &QLineEdit::returnPressed, this, &FriendsTab::invite);
    }
    connect(m_invite, &QAbstractButton::clicked, this, &FriendsTab::invite);
    return card;
}

// Holds both steps of signing in by e-mail, one widget for the address and one for the code.
// followForms() shows one of them at a time, depending on whether m_ownSentTo is set.
QWidget* FriendsTab::makeSignInCard()
{
    auto* card = new Backing({});
    QVBoxLayout* stack = column(card, 10, {16, 16, 16, 16});
    auto* titleRow = new QWidget(card);
    QHBoxLayout* title = row(titleRow, 8);
    auto* badge = new QWidget(titleRow);
    badge->setFixedSize(28, 28);
    badge->setStyleSheet(u"background: rgb(204, 33, 51); border-radius: 8px;"_s);
    auto* mark = new SymbolView(Symbol::signIn, 13, Qt::white, badge);
    mark->move((28 - mark->width()) / 2, (28 - mark->height()) / 2);
    title->addWidget(badge);
    title->addWidget(textLabel(texts().ownTitle, 18, QFont::Bold, Qt::white, titleRow));
    title->addStretch(1);
    stack->addWidget(titleRow);

    m_ownLead = textLabel({}, 13.5, QFont::Normal, withOpacity(Qt::white, 0.85), card);
    m_ownLead->setWordWrap(true);
    stack->addWidget(m_ownLead);

    m_emailStep = new QWidget(card);
    QVBoxLayout* emailStep = column(m_emailStep, 10);
    emailStep->addWidget(infoLine(texts().ownHow, m_emailStep));
    m_ownName = new FieldRow(Symbol::person, texts().namePlaceholder, m_emailStep);
    emailStep->addWidget(m_ownName);
    m_ownEmail = new FieldRow(Symbol::envelope, texts().ownEmail, m_emailStep);
    emailStep->addWidget(m_ownEmail);
    m_ownErrorEmail = new ErrorLine(m_emailStep);
    emailStep->addWidget(m_ownErrorEmail);
    auto* sendRow = new QWidget(m_emailStep);
    QHBoxLayout* sendLine = row(sendRow);
    sendLine->addStretch(1);
    m_ownSend = new TrainButton(texts().ownSend, false, sendRow);
    sendLine->addWidget(m_ownSend);
    emailStep->addWidget(sendRow);
    stack->addWidget(m_emailStep);

    m_codeStep = new QWidget(card);
    QVBoxLayout* codeStep = column(m_codeStep, 10);
    codeStep->addWidget(infoLine(texts().ownCheckSpam, m_codeStep));
    m_ownCode = new FieldRow(Symbol::number, texts().ownCode, m_codeStep);
    codeStep->addWidget(m_ownCode);
    m_ownErrorCode = new ErrorLine(m_codeStep);
    codeStep->addWidget(m_ownErrorCode);
    auto* codeRow = new QWidget(m_codeStep);
    QHBoxLayout* codeLine = row(codeRow, 8);
    m_ownOther = new QuietButton(texts().ownOther, false, codeRow);
    m_ownAgain = new QuietButton(texts().ownAgain, false, codeRow);
    codeLine->addWidget(m_ownOther);
    codeLine->addWidget(m_ownAgain);
    codeLine->addStretch(1);
    m_ownConfirm = new TrainButton(texts().ownConfirm, false, codeRow);
    codeLine->addWidget(m_ownConfirm);
    codeStep->addWidget(codeRow);
    stack->addWidget(m_codeStep);

    for (QLineEdit* field : {&m_ownName->field(), &m_ownEmail->field()}) {
        connect(field, &QLineEdit::textChanged, this, &FriendsTab::followForms);
        connect(field, &QLineEdit::returnPressed, this, [this] { sendOwnCode(false); });
    }
    // followForms() comes first on each change, so the button fits the digits now in the field
    // before a complete code confirms itself.
    connect(&m_ownCode->field(), &QLineEdit::textChanged, this, [this](const QString& code) {
        followForms();
        // Only what changes while the card is on screen confirms.
        if (m_signIn->isVisible())
            ownCodeChanged(code);
    });
    connect(&m_ownCode->field(), &QLineEdit::returnPressed, this, &FriendsTab::confirmOwnCode);
    connect(m_ownSend, &QAbstractButton::clicked, this, [this] { sendOwnCode(false); });
    // Sending again goes to the address the code was sent to, whatever the e-mail field holds; the
    // other send buttons read the field.
    connect(m_ownAgain, &QAbstractButton::clicked, this, [this] { sendOwnCode(true); });
    connect(m_ownOther, &QAbstractButton::clicked, this, &FriendsTab::useOtherEmail);
    connect(m_ownConfirm, &QAbstractButton::clicked, this, &FriendsTab::confirmOwnCode);
    return card;
}

QWidget* FriendsTab::makeHeader()
{
    auto* header = new QWidget;
    QHBoxLayout* line = row(header, 10, {2, 0, 2, 12});
    QLabel* title = textLabel(texts().friendsTitle, 22, QFont::Bold, Qt::white, header);
    line->addWidget(title, 0, Qt::AlignBaseline);
    m_count = textLabel({}, 14, QFont::DemiBold, tertiary(), header);
    line->addWidget(m_count, 0, Qt::AlignBaseline);
    line->addStretch(1);
    m_refresh = new CircleButton(Symbol::refresh, 28, 11, withOpacity(Qt::white, 0.1), header);
    m_refresh->setToolTip(texts().refresh);
    m_refresh->setAccessibleName(texts().refresh);
    line->addWidget(m_refresh, 0, Qt::AlignVCenter);
    connect(m_refresh, &QAbstractButton::clicked, this, &FriendsTab::refresh);
    return header;
}

// Brings the whole tab in line with Friends and Account. It runs on each of their signals, also
// when nothing in a given section changed, so the list sections compare first; otherwise each sync
// would tear down the cards under the pointer.
void FriendsTab::follow()
{
    const Friends& friends = m_services.friends;
    m_signIn->setVisible(m_services.account.canUseOwnEmail());
    // The name is asked for until there is one. Once it is known the row goes, and canInvite() no
    // longer needs its text.
    m_nameRow->setVisible(!friends.name() || friends.name()->isEmpty());
    m_invitesLeft->setText(texts().invitesLeft(int(friends.invitesLeft())));
    m_count->setText(friends.friends().empty() ? QString() : QString::number(friends.friends().size()));
    m_count->setVisible(!friends.friends().empty());
    m_refresh->setEnabled(!friends.syncing());
    showRequests();
    m_header->layout()->setContentsMargins(2, friends.requests().empty() ? 0 : 6, 2, 12);
    showFriends();
    // Runs even when the invitations are the same, because it also refits the empty friends box.
    // It stands after showFriends(), which may just have made that box.
    showInvitations();
    showMacs();
    showTrains();
    followForms();
}

// Derives texts, visibility and enabled states of both cards from the members and the fields. It
// reads everything anew and keeps nothing, so calling it once too often does no harm.
void FriendsTab::followForms()
{
    // The invite card.
    m_invite->setText(m_inviting ? texts().inviting : texts().invite);
    m_invite->setEnabled(!m_inviting && canInvite());
    // Dimmed for missing input, but not for waiting: a button busy with a request is disabled,
    // shows the waiting text and is not dimmed here. The two buttons of the sign-in card work the
    // same way.
    dim(*m_invite, !canInvite());
    m_noteLabel->setVisible(m_note.has_value());
    m_noteLabel->setText(m_note.value_or(QString()));
    QFont noteFont = m_noteLabel->font();
    noteFont.setWeight(m_inviteFailed ? QFont::DemiBold : QFont::Normal);
    m_noteLabel->setFont(noteFont);
    QPalette palette = m_noteLabel->palette();
    palette.setColor(QPalette::WindowText, m_inviteFailed ? errorRed() : withOpacity(Qt::white, 0.8));
    m_noteLabel->setPalette(palette);

    // The sign-in card.
    const bool codeStep = m_ownSentTo.has_value();
    m_ownLead->setText(codeStep ? texts().ownSent(*m_ownSentTo) : texts().ownLine);
    m_emailStep->setVisible(!codeStep);
    m_codeStep->setVisible(codeStep);
    // Each step has its own error line and both get the same error; the one in the hidden step is
    // not seen.
    for (ErrorLine* line : {m_ownErrorEmail, m_ownErrorCode}) {
        line->setVisible(m_ownError.has_value());
        line->setText(m_ownError.value_or(QString()));
    }
    const bool canSend
        = m_ownEmail->field().text().contains(u'@') && !trimmedBlanks(m_ownName->field().text()).isEmpty();
    m_ownSend->setText(m_ownBusy ? texts().ownSending : texts().ownSend);
    m_ownSend->setEnabled(!m_ownBusy && canSend);
    dim(*m_ownSend, !canSend);
    const bool sixDigits = ownDigits().size() == codeDigits;
    m_ownConfirm->setText(m_ownBusy ? texts().ownConfirming : texts().ownConfirm);
    m_ownConfirm->setEnabled(!m_ownBusy && sixDigits);
    dim(*m_ownConfirm, !sixDigits);
    m_ownAgain->setEnabled(!m_ownBusy);
}

// Picks the digits out of whatever was typed or pasted, so "12 34-56" gives "123456". Separators
// thus count neither towards codeDigits nor in what is sent.
QString FriendsTab::ownDigits() const
{
    QString digits;
    for (const QChar c : m_ownCode->field().text())
        if (c.isNumber())
            digits.append(c);
    return digits;
}

// The invite card.

bool FriendsTab::canInvite() const
{
    const Friends& friends = m_services.friends;
    const bool named = friends.name() && !friends.name()->isEmpty();
    return m_email->field().text().contains(u'@') && friends.invitesLeft() > 0
        && (named || !trimmedBlanks(m_name->field().text()).isEmpty());
}

// The checks come before the click label and the flags, so a refused press of Return leaves the
// old note and everything else as it was. m_inviting is set before the coroutine starts, which
// keeps a second press from sending twice.
void FriendsTab::invite()
{
    const QString email = trimmedBlanks(m_email->field().text());
    const QString name = trimmedBlanks(m_name->field().text());
    if (!canInvite() || m_inviting)
        return;
    lastClickLabel() = u"invite friend"_s;
    m_inviting = true;
    m_note.reset();
    m_inviteFailed = false;
    followForms();
    inviteTask(email, name);
}

// Strings come in by value because the coroutine outlives its caller. It runs at once up to its
// first wait, and goes on by itself although the caller drops the task.
QCoro::Task<> FriendsTab::inviteTask(QString email, QString name)
{
    const QPointer self(this);
    // Taken before the first wait: afterwards `this` may be gone, while these services are still
    // needed to send the invitation and report an error.
    Friends& friends = m_services.friends;
    UsageEvents& events = m_services.events;
    // Three outcomes: no value means failed, true means the server sent an e-mail, false that the
    // invitation waits in the app. The text below is chosen by that.
    std::optional<bool> emailed;
    std::optional<QString> failure;
    try {
        // The name goes first and the invitation after it has been accepted. When setName throws,
        // the invitation is not sent, and both failures end in the same handler.
        if (!friends.name() || friends.name()->isEmpty())
            co_await friends.setName(firstGraphemes(name, longestName));
        emailed = co_await friends.invite(email);
    } catch (const ServerError& error) {
        events.reportError(u"friend invite"_s, ReportedError{QString::fromUtf8(error.what()), {}, std::nullopt});
        failure = error.localizedDescription();
    }
    if (!self)
        co_return;
    if (emailed) {
        // Emptied on success alone; after a failure the address stays for another try.
        self->m_email->field().clear();
        self->m_note = *emailed ? texts().invitedEmail : texts().invitedInApp;
    } else {
        self->m_inviteFailed = true;
        self->m_note = failure;
        self->m_services.toast.show(failure.value_or(QString()));
    }
    self->m_inviting = false;
    self->followForms();
}

// The sign-in card.

void FriendsTab::sendOwnCode(bool again)
{
    QString address;
    if (again) {
        address = m_ownSentTo.value_or(QString());
    } else {
        address = trimmedBlanks(m_ownEmail->field().text());
        const bool canSend
            = m_ownEmail->field().text().contains(u'@') && !trimmedBlanks(m_ownName->field().text()).isEmpty();
        if (!canSend)
            return;
    }
    // The empty case can arise when sending again without a remembered address; a typed one has
    // passed the "@" check and cannot be empty.
    if (address.isEmpty() || m_ownBusy)
        return;
    lastClickLabel() = again ? u"own email send again"_s : u"own email send"_s;
    // Set before the code field is emptied, since that may signal a change and run followForms(),
    // which should already find the card busy.
    m_ownBusy = true;
    m_ownError.reset();
    m_ownCode->field().clear();
    // Set before the server has answered, so the card moves to the code step at once.
    // sendCodeTask() takes it back if a first sending fails.
    m_ownSentTo = address;
    followForms();
    sendCodeTask(address, again);
}

QCoro::Task<> FriendsTab::sendCodeTask(QString address, bool again)
{
    const QPointer self(this);
    Account& account = m_services.account;
    std::optional<QString> failure;
    try {
        co_await account.sendOwnEmailCode(address);
    } catch (const ServerError& error) {
        failure = error.localizedDescription();
    }
    if (!self)
        co_return;
    if (failure) {
        // A failed first sending returns to the address step, where the typed address still
        // stands. A failed repeat stays at the code step, as the code sent earlier may still be at
        // hand.
        if (!again)
            self->m_ownSentTo.reset();
        self->m_ownError = failure;
        self->m_services.toast.show(*failure);
    }
    self->m_ownBusy = false;
    self->followForms();
}

// Reached by the button, by Return and by ownCodeChanged() when the last digit arrives. m_ownBusy
// keeps these from confirming the same code twice.
void FriendsTab::confirmOwnCode()
{
    const QString name = firstGraphemes(trimmedBlanks(m_ownName->field().text()), longestName);
    if (ownDigits().size() != codeDigits || m_ownBusy)
        return;
    lastClickLabel() = u"own email confirm"_s;
    m_ownBusy = true;
    m_ownError.reset();
    followForms();
    confirmTask(ownDigits(), name);
}

// Confirms the address, then sets the name, then syncs. Once the address is confirmed the
// remaining steps run even if the tab is gone, which is why the services are taken as references
// before the first wait.
QCoro::Task<> FriendsTab::confirmTask(QString digits, QString name)
{
    const QPointer self(this);
    Account& account = m_services.account;
    Friends& friends = m_services.friends;
    // The address the code went to; the one shown now when another was picked meanwhile.
    const QString address = m_ownSentTo.value_or(QString());
    std::optional<QString> failure;
    try {
        co_await account.confirmOwnEmail(address, digits, name);
    } catch (const ServerError& error) {
        failure = error.localizedDescription();
    }
    if (failure) {
        if (!self)
            co_return;
        // m_ownSentTo stays set, so the card remains at the code step and the digits can be
        // corrected or a new code requested.
        self->m_ownError = failure;
        self->m_services.toast.show(*failure);
        self->m_ownBusy = false;
        self->followForms();
        co_return;
    }
    if (!name.isEmpty()) {
        try {
            co_await friends.setName(name);
        } catch (const ServerError&) {
            // The address is this computer's now all the same.
        }
    }
    if (self) {
        self->m_ownSentTo.reset();
        self->m_ownCode->field().clear();
        self->followForms();
        self->m_services.toast.show(texts().ownDone);
    }
    // The card stays busy through this sync, so its buttons do not start anything new until the
    // lists are up to date. sync() does not throw, so the flag is sure to be taken back.
    co_await friends.sync();
    if (self) {
        self->m_ownBusy = false;
        self->followForms();
    }
}

// Back to the address step, with the address and name fields left as typed. m_ownBusy is not
// touched: a request still waiting takes it back itself, and until then the send button stays
// disabled.
void FriendsTab::useOtherEmail()
{
    lastClickLabel() = u"own email other"_s;
    m_ownSentTo.reset();
    m_ownCode->field().clear();
    m_ownError.reset();
    followForms();
}

// Confirms without a click when the field holds exactly codeDigits digits, whether the last one
// was typed or the whole code pasted with spaces. One digit more or fewer does nothing.
void FriendsTab::ownCodeChanged(const QString& code)
{
    qsizetype digits = 0;
    for (const QChar c : code)
        digits += c.isNumber() ? 1 : 0;
    if (digits == codeDigits)
        confirmOwnCode();
}

// The friend requests.

void FriendsTab::showRequests()
{
    const std::vector<FriendRequest>& requests = m_services.friends.requests();
    if (m_shownRequests == requests)
        return;
    m_shownRequests = requests;
    clear(*m_requests);
    m_requestCards.clear();
    auto* stack = static_cast<QVBoxLayout*>(m_requests->layout());
    for (const FriendRequest& request : requests) {
        auto* card = new GoldCard(m_requests);
        QHBoxLayout* line = row(card, 12, {14, 10, 14, 10});
        line->addWidget(snowman(scarfColour(request.from), {26, 31}, card));
        auto* text = new OneLineLabel(texts().wantsToBeFriends(request.from), 13.5, QFont::DemiBold, Qt::white, card);
        text->setMinimumWidth(40);
        line->addWidget(text, 1);
        auto* accept = new WhiteButton(texts().accept, false, card);
        auto* decline = new QuietButton(texts().decline, false, card);
        line->addWidget(accept);
        line->addWidget(decline);
        // The handlers keep the id alone, because the list that `request` refers into may be
        // replaced before the click.
        const qint64 id = request.id;
        connect(accept, &QAbstractButton::clicked, this, [this, id] { answerRequest(id, true); });
        connect(decline, &QAbstractButton::clicked, this, [this, id] { answerRequest(id, false); });
        card->setProperty("requestId", id);
        stack->addWidget(card);
        stack->addSpacing(10);
        m_requestCards.push_back(card);
    }
    // New cards start out enabled, so the waiting state is put back on them from m_answering.
    // Without this a sync during an answer would make the same request answerable again.
    for (QWidget* card : m_requestCards) {
        const bool waiting
            = std::ranges::find(m_answering, card->property("requestId").toLongLong()) != m_answering.end();
        card->setEnabled(!waiting);
        dim(*card, waiting);
    }
}

void FriendsTab::answerRequest(qint64 id, bool accept)
{
    // Each card waits for its own reply, whatever other answers wait meanwhile.
    m_answering.push_back(id);
    m_shownRequests.reset();
    showRequests();
    answerTask(id, accept);
}

QCoro::Task<> FriendsTab::answerTask(qint64 id, bool accept)
{
    const QPointer self(this);
    Friends& friends = m_services.friends;
    std::optional<QString> failure;
    try {
        co_await friends.answer(id, accept);
    } catch (const ServerError& error) {
        failure = error.localizedDescription();
    }
    if (!self)
        co_return;
    if (failure)
        self->m_services.toast.show(*failure);
    // Takes out this answer's id and leaves others still waiting. If the request is still listed,
    // after a failure for instance, its card is then redrawn enabled.
    if (const auto waiting = std::ranges::find(self->m_answering, id); waiting != self->m_answering.end())
        self->m_answering.erase(waiting);
    self->m_shownRequests.reset();
    self->showRequests();
}

// The friends.

void FriendsTab::showFriends()
{
    const std::vector<Friend>& friends = m_services.friends.friends();
    // Done before the comparison below: when the first sync brings no friends the list stays
    // equal, yet the title has to change from loading to no friends.
    const bool emptyChanged = m_emptyTitle && friends.empty();
    if (emptyChanged) {
        const bool loading = !m_services.friends.syncedAt() && m_services.friends.syncing();
        m_emptyTitle->setText(loading ? texts().loading : texts().noFriendsYet);
    }
    if (m_shownFriends == friends)
        return;
    m_shownFriends = friends;
    // The menu belongs to a card that is about to be replaced, and its computers may no longer be
    // the current ones.
    if (m_picker)
        m_picker->close();
    clear(*m_friendsBox);
    m_friendCards.clear();
    // Both pointed into the box just cleared. fitEmptyBox() and the title update above test them
    // for null.
    m_emptyBox = nullptr;
    m_emptyTitle = nullptr;
    auto* stack = static_cast<QVBoxLayout*>(m_friendsBox->layout());
    if (friends.empty()) {
        m_emptyBox = emptyFriends();
        stack->addWidget(m_emptyBox);
        fitEmptyBox();
        return;
    }
    auto* grid = new QWidget(m_friendsBox);
    auto* cells = new QGridLayout(grid);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setHorizontalSpacing(12);
    cells->setVerticalSpacing(12);
    // Equal stretch on all three columns, so one or two friends get cards of the same width as a
    // full row instead of spreading over it.
    for (int index = 0; index < 3; ++index)
        cells->setColumnStretch(index, 1);
    int index = 0;
    for (const Friend& person : friends) {
        QWidget* card = friendCard(person);
        // Three to a row, filled from the left: the fifth friend has index 4 and lands in row 1,
        // column 1, both counted from 0.
        cells->addWidget(card, index / 3, index % 3);
        m_friendCards.push_back(card);
        ++index;
    }
    stack->addWidget(grid);
}

QWidget* FriendsTab::friendCard(const Friend& person)
{
    auto* card = new Backing({});
    // An explicit minimum takes the place of the one the content asks for, so a long name cannot
    // widen its column and push the grid out of the page. The send button below has one for the
    // same reason.
    card->setMinimumWidth(10);
    card->setProperty("friendId", person.id);
    QVBoxLayout* stack = column(card, 2, {12, 18, 12, 14});
    stack->addWidget(new Avatar(person.name, person.online, card), 0, Qt::AlignHCenter);
    stack->addSpacing(8);
    auto* name = new OneLineLabel(person.name, 14, QFont::DemiBold, Qt::white, card);
    name->setAlignment(Qt::AlignHCenter);
    stack->addWidget(name);
    QLabel* state = textLabel(person.online ? texts().online : texts().offline, 11.5, QFont::Normal,
        person.online ? onlineGreen() : secondary(), card);
    state->setAlignment(Qt::AlignHCenter);
    stack->addWidget(state);
    stack->addSpacing(10);
    auto* send = new TrainButton(texts().sendTrain, false, card);
    send->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    send->setMinimumWidth(1);
    stack->addWidget(send);
    // Captures a copy, since the list behind `person` is replaced by syncs. A friend whose
    // computers are known gets the menu to choose one; otherwise the train goes to the friend as a
    // whole.
    connect(send, &QAbstractButton::clicked, this, [this, person] {
        if (person.macs)
            pickMac(person);
        else
            sendTrain(person);
    });
    send->setObjectName(u"send"_s);

    auto* remove = new CircleButton(Symbol::cross, 22, 8, withOpacity(Qt::white, 0.1), card);
    remove->setToolTip(texts().remove);
    remove->setAccessibleName(texts().remove);
    remove->setObjectName(u"remove"_s);
    connect(remove, &QAbstractButton::clicked, this, [this, person] { removeFriend(person); });
    // Over the card's top right corner, 8 points in.
    card->installEventFilter(this);
    remove->raise();
    return card;
}

// Opens a menu of the friend's computers above the send button of that friend's card. Card and
// button are found through the friendId property and the object name "send", so both must match
// what friendCard() sets.
void FriendsTab::pickMac(const Friend& person)
{
    const auto found = std::ranges::find(
        m_friendCards, person.id, [](QWidget* card) { return card->property("friendId").toString(); });
    if (m_picker)
        m_picker->close();
    m_picking = person.id;
    auto* picker = new QMenu(this);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    picker->setMinimumWidth(200);
    for (const FriendMac& mac : person.macs.value_or(std::vector<FriendMac>{})) {
        QPixmap dot(8, 8);
        dot.fill(Qt::transparent);
        QPainter painter(&dot);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(mac.online ? onlineGreen() : offlineGray());
        painter.drawEllipse(QRectF(0, 0, 8, 8));
        painter.end();
        // An ampersand in a menu would mark a shortcut letter.
        QAction* action = picker->addAction(QIcon(dot), QString(mac.name).replace(u'&', u"&&"_s));
        // Addresses one computer of a friend by joining the ids: friend "f1" and computer "m1"
        // give "f1|m1", shown as "Ana · Studio". It carries no computers of its own, as there is
        // nothing left to choose.
        const Friend destination{
            person.id + u'|' + mac.id, person.name + u" · "_s + mac.name, mac.online, std::nullopt};
        connect(action, &QAction::triggered, this, [this, destination] {
            m_picking.reset();
            sendTrain(destination);
        });
    }
    connect(picker, &QMenu::aboutToHide, this, [this, id = person.id] {
        // Compares first, so the hiding of an older menu cannot take back the choice that has
        // since begun for another friend.
        if (m_picking == id)
            m_picking.reset();
    });
    m_picker = picker;
    QWidget* anchor = found != m_friendCards.end() ? (*found)->findChild<QWidget*>(u"send"_s) : nullptr;
    const QPoint at = anchor ? anchor->mapToGlobal(QPoint(0, 0)) : QCursor::pos();
    // Raised by its own height, so that its lower edge meets the button's top: a button at 500 and
    // a menu 120 high put the menu at 380. Without a button it opens above the pointer.
    picker->popup(at - QPoint(0, picker->sizeHint().height()));
}

QWidget* FriendsTab::emptyFriends()
{
    auto* box = new Backing(
        {.radius = 16, .fill = QColor(), .border = withOpacity(Qt::white, 0.16), .borderWidth = 1.5, .dashed = true});
    QVBoxLayout* stack = column(box, 0, {18, 18, 18, 18});
    stack->addWidget(new SampleCards(box));
    stack->addSpacing(18);
    // This stretch and the one after the text share the extra height fitEmptyBox() may give the
    // box, which keeps the title and its line between the samples and the steps.
    stack->addStretch(1);
    const bool loading = !m_services.friends.syncedAt() && m_services.friends.syncing();
    m_emptyTitle = textLabel(loading ? texts().loading : texts().noFriendsYet, 17, QFont::DemiBold, Qt::white, box);
    m_emptyTitle->setAlignment(Qt::AlignHCenter);
    m_emptyTitle->setWordWrap(true);
    stack->addWidget(m_emptyTitle);
    stack->addSpacing(5);
    QLabel* line = textLabel(texts().emptyLine, 13, QFont::Normal, secondary(), box);
    line->setAlignment(Qt::AlignHCenter);
    line->setWordWrap(true);
    stack->addWidget(line);
    stack->addSpacing(18);
    stack->addStretch(1);
    auto* steps = new QWidget(box);
    QHBoxLayout* tiles = row(steps, 12);
    tiles->addWidget(stepTile(1, texts().stepInvite, steps), 1);
    tiles->addWidget(stepTile(2, texts().stepYes, steps), 1);
    tiles->addWidget(stepTile(3, texts().sendTrain, steps), 1);
    stack->addWidget(steps);
    return box;
}

// Lets the empty box fill the page when it stands alone there. With a request, an invitation or
// the sign-in card also on the page the minimum falls to 0 and the box takes the height of its
// content. It must run again when any of these changes or the left column is resized.
void FriendsTab::fitEmptyBox()
{
    if (!m_emptyBox)
        return;
    const Friends& friends = m_services.friends;
    const bool alone = friends.invited().empty() && friends.requests().empty() && !m_services.account.canUseOwnEmail();
    // The lower bound covers a left column shorter than the allowance, as Qt does not accept a
    // negative minimum.
    m_emptyBox->setMinimumHeight(alone ? std::max(0, int(m_pitchHeight - emptyBoxAllowance)) : 0);
}

void FriendsTab::refresh()
{
    lastClickLabel() = u"refresh friends"_s;
    // Does more than a single sync: the watch syncs at once and starts its 900 s of quick syncs
    // afresh, so a tab left open for longer is followed closely again.
    m_services.friends.watchClosely(true);
}

// Asks the outbox for the train and shows the outcome. The titled windows are closed when the
// train is coming; when it is busy or there is no snow they stay, and a toast gives the reason.
void FriendsTab::sendTrain(const Friend& destination)
{
    lastClickLabel() = u"send train"_s;
    switch (m_services.outbox.summon(destination)) {
    case Train::Summons::coming:
        if (m_services.closeTitledWindows)
            m_services.closeTitledWindows();
        break;
    case Train::Summons::busy:
        m_services.toast.show(texts().trainBusy);
        break;
    case Train::Summons::noSnow:
        m_services.toast.show(texts().snowFirst);
        break;
    }
}

void FriendsTab::removeFriend(const Friend& person)
{
    lastClickLabel() = u"remove friend"_s;
    removeTask(person.id);
}

// Changes nothing in the tab itself. The card goes when Friends announces its new list, so after a
// failure there is nothing to put back.
QCoro::Task<> FriendsTab::removeTask(QString id)
{
    const QPointer self(this);
    try {
        co_await m_services.friends.remove(id);
    } catch (const ServerError& error) {
        if (self)
            self->m_services.toast.show(error.localizedDescription());
    }
}

// The invitations.

void FriendsTab::showInvitations()
{
    const std::vector<Invited>& invited = m_services.friends.invited();
    // Stands before the early return because the box's height also depends on the requests and the
    // account, which can change while the invitations stay the same.
    fitEmptyBox();
    if (m_shownInvited == invited)
        return;
    m_shownInvited = invited;
    clear(*m_invitations);
    m_invitationRows.clear();
    auto* stack = static_cast<QVBoxLayout*>(m_invitations->layout());
    for (const Invited& invitation : invited) {
        stack->addSpacing(12);
        auto* box = new Backing({.radius = 12,
            .fill = withOpacity(Qt::white, 0.06),
            .border = withOpacity(Qt::white, 0.14),
            .borderWidth = 1,
            .dashed = true});
        QHBoxLayout* line = row(box, 12, {12, 8, 12, 8});
        auto* icon = new CircleButton(Symbol::envelope, 30, 12, withOpacity(Qt::white, 0.08), box);
        icon->setEnabled(true);
        // The button serves as a picture here: clicks pass through it, while it stays enabled so
        // that it is drawn in its normal look.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(icon);
        auto* words = new QWidget(box);
        QVBoxLayout* lines = column(words, 1);
        lines->addWidget(new OneLineLabel(invitation.email, 13, QFont::DemiBold, Qt::white, words));
        lines->addWidget(textLabel(texts().invitedWaiting, 11, QFont::Normal, gold(), words));
        line->addWidget(words, 1);
        auto* cancel = new QuietButton(texts().cancelInvite, false, box);
        line->addWidget(cancel);
        connect(cancel, &QAbstractButton::clicked, this, [this, invitation] { cancelInvitation(invitation); });
        stack->addWidget(box);
        m_invitationRows.push_back(box);
    }
}

void FriendsTab::cancelInvitation(const Invited& invitation)
{
    lastClickLabel() = u"cancel invite"_s;
    uninviteTask(invitation.id);
}

QCoro::Task<> FriendsTab::uninviteTask(qint64 id)
{
    const QPointer self(this);
    try {
        co_await m_services.friends.uninvite(id);
    } catch (const ServerError& error) {
        if (self)
            self->m_services.toast.show(error.localizedDescription());
    }
}

// The user's own computers.

void FriendsTab::showMacs()
{
    const std::vector<KeyMac>& macs = m_services.friends.macs();
    m_macsSection->setVisible(macs.size() >= 2);
    if (m_shownMacs == macs && m_shownRenaming == m_renaming && m_macsSection->layout()->count() > 0)
        return;
    m_shownMacs = macs;
    m_shownRenaming = m_renaming;
    clear(*m_macsSection);
    m_macRows.clear();
    // The old field is on its way to deletion. eventFilter() compares against this pointer and the
    // end of this method focuses it, so it must not keep pointing there.
    m_macNameField = nullptr;
    if (macs.size() < 2)
        return;
    auto* stack = static_cast<QVBoxLayout*>(m_macsSection->layout());
    QLabel* title = textLabel(upperCased(texts().macsTitle), 12, QFont::DemiBold, tertiary(), m_macsSection);
    QFont spaced = title->font();
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    title->setFont(spaced);
    title->setContentsMargins(2, 0, 2, 0);
    title->setToolTip(texts().macsLine);
    stack->addWidget(title);
    auto* card = new Backing({}, m_macsSection);
    QVBoxLayout* rows = column(card, 0, {14, 4, 14, 4});
    for (std::size_t index = 0; index < macs.size(); ++index) {
        const bool last = index + 1 == macs.size();
        QWidget* line = macRow(macs[index], last);
        rows->addWidget(line);
        m_macRows.push_back(line);
        // Dividers go between rows: three computers get two, with none under the last.
        if (!last) {
            auto* divider = new QWidget(card);
            divider->setFixedHeight(1);
            divider->setStyleSheet(u"background: rgba(255, 255, 255, 51);"_s);
            rows->addWidget(divider);
        }
    }
    stack->addWidget(card);
    if (!m_services.account.canUseOwnEmail())
        stack->addWidget(infoLine(texts().macsOwnInfo, m_macsSection));
    // The field takes the keyboard once it stands in the tab: asked for before, in a row not yet
    // placed, the focus went to a window that was never shown.
    if (m_macNameField) {
        m_macNameField->show();
        m_macNameField->setFocus(Qt::OtherFocusReason);
    }
}

QWidget* FriendsTab::macRow(const KeyMac& mac, bool /*last*/)
{
    auto* box = new QWidget;
    QHBoxLayout* line = row(box, 12, {0, 8, 0, 8});
    // The computer the tab runs on counts as online whatever the server says of it.
    const bool green = mac.isThis || mac.online;
    line->addWidget(new MacIcon(green, box));
    if (m_renaming == mac.id) {
        auto* field = new QLineEdit(box);
        field->setPlaceholderText(mac.name);
        // Filled from m_macName, not from the computer's name: a sync that changes the list
        // rebuilds this row, and what was typed so far has to survive that. The text is set before
        // the signal is connected, so the save button gets its first state separately.
        field->setText(m_macName);
        field->setFixedHeight(30);
        QFont font = field->font();
        font.setPixelSize(13);
        font.setWeight(QFont::DemiBold);
        field->setFont(font);
        field->setStyleSheet(u"QLineEdit { background: rgba(0, 0, 0, 71); color: white; border: none;"
                             " border-radius: 8px; padding: 0 10px; }"_s);
        auto* save = new WhiteButton(texts().save, false, box);
        save->setEnabled(!trimmedBlanks(m_macName).isEmpty());
        connect(field, &QLineEdit::textChanged, this, [this, save](const QString& text) {
            m_macName = text;
            save->setEnabled(!trimmedBlanks(text).isEmpty());
        });
        connect(field, &QLineEdit::returnPressed, this, [this, mac] { saveRename(mac); });
        connect(save, &QAbstractButton::clicked, this, [this, mac] { saveRename(mac); });
        // For Escape, which eventFilter() turns into cancelRename().
        field->installEventFilter(this);
        line->addWidget(field, 1);
        line->addWidget(save);
        m_macNameField = field;
        return box;
    }
    auto* words = new QWidget(box);
    QVBoxLayout* lines = column(words, 1);
    lines->addWidget(textLabel(mac.name, 13, QFont::DemiBold, Qt::white, words));
    const QString state = mac.isThis ? texts().thisMac : mac.online ? texts().online : texts().offline;
    lines->addWidget(textLabel(state, 11, QFont::Normal, green ? onlineGreen() : secondary(), words));
    line->addWidget(words, 1);
    if (!mac.isThis) {
        auto* send = new TrainButton(texts().sendTrain, true, box);
        send->setObjectName(u"send"_s);
        // One of the user's own computers is addressed by its bare id, without the friend part
        // that pickMac() puts in front.
        const Friend destination{mac.id, mac.name, mac.online, std::nullopt};
        connect(send, &QAbstractButton::clicked, this, [this, destination] { sendTrain(destination); });
        line->addWidget(send);
    }
    auto* pencil = new CircleButton(Symbol::pencil, 28, 11, withOpacity(Qt::white, 0.12), box);
    pencil->setObjectName(u"rename"_s);
    pencil->setToolTip(texts().rename);
    pencil->setAccessibleName(texts().rename);
    connect(pencil, &QAbstractButton::clicked, this, [this, mac] { startRename(mac); });
    line->addWidget(pencil);
    return box;
}

// One computer is renamed at a time; starting on another drops the text typed for the first. Both
// members must be set before showMacs(), which builds the field from them.
void FriendsTab::startRename(const KeyMac& mac)
{
    lastClickLabel() = u"rename mac"_s;
    m_macName = mac.name;
    m_renaming = mac.id;
    showMacs();
}

// An empty name keeps the field open. Otherwise the field closes at once, and the server is asked
// if the name differs. The row shows the old name until Friends has the new one.
void FriendsTab::saveRename(const KeyMac& mac)
{
    const QString name = firstGraphemes(trimmedBlanks(m_macName), longestName);
    if (name.isEmpty())
        return;
    m_renaming.reset();
    showMacs();
    // `mac` is held by the handler of the field or button that showMacs() has just replaced. It
    // can still be read here because clear() leaves their deletion to the event loop.
    if (name == mac.name)
        return;
    renameTask(mac.id, name);
}

void FriendsTab::cancelRename()
{
    m_renaming.reset();
    showMacs();
}

// The row already shows the name Friends holds, so a failure needs no undoing, just the toast.
QCoro::Task<> FriendsTab::renameTask(QString id, QString name)
{
    const QPointer self(this);
    try {
        co_await m_services.friends.renameMac(id, name, u"friends"_s);
    } catch (const ServerError& error) {
        if (self)
            self->m_services.toast.show(error.localizedDescription());
    }
}

// The trains on their way.

void FriendsTab::showTrains()
{
    const std::size_t waiting = m_services.friends.queue().size();
    m_trainsRow->setVisible(waiting > 0);
    if (waiting > 0)
        m_trains->setText(texts().waitingTrains(int(waiting)));
}

// Events.

void FriendsTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Quick syncs run while the tab is on screen and stop in hideEvent(). Showing the tab again
    // syncs at once, so it does not open on old lists.
    m_services.friends.watchClosely(true);
}

void FriendsTab::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_services.friends.watchClosely(false);
}

// Serves three kinds of watched widget: the left column, the rename field and the friend cards.
// The left column is tested first, since its resize would otherwise fall to the branch for the
// cards.
bool FriendsTab::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_leftColumn && event->type() == QEvent::Resize) {
        m_pitchHeight = m_leftColumn->height();
        fitEmptyBox();
    } else if (watched == m_macNameField && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        cancelRename();
        // Ends the key press here, so Escape closes the field without also reaching the widgets
        // around it.
        return true;
    } else if (event->type() == QEvent::Resize) {
        // A friend card keeps its remove button over its top right corner.
        auto* card = qobject_cast<QWidget*>(watched);
        // The button lies outside the card's layout, so it has to be moved by hand. In a card 200
        // wide, a button 22 wide goes to x 200 - 8 - 22 = 170 and y 8. Watched widgets without
        // such a child are passed over.
        if (auto* remove = card ? card->findChild<QWidget*>(u"remove"_s, Qt::FindDirectChildrenOnly) : nullptr)
            remove->move(card->width() - 8 - remove->width(), 8);
    }
    return QWidget::eventFilter(watched, event);
}

// This and the accessors below hand out the live widgets, so a change made through them runs the
// same handlers as the user's typing and clicks. The rows and buttons behind them are made once
// with the tab and are not replaced by rebuilds.
QLineEdit& FriendsTab::nameField() const
{
    return m_name->field();
}

QLineEdit& FriendsTab::emailField() const
{
    return m_email->field();
}

QLineEdit& FriendsTab::ownNameField() const
{
    return m_ownName->field();
}

QLineEdit& FriendsTab::ownEmailField() const
{
    return m_ownEmail->field();
}

QLineEdit& FriendsTab::ownCodeField() const
{
    return m_ownCode->field();
}

QAbstractButton& FriendsTab::inviteButton() const
{
    return *m_invite;
}

QAbstractButton& FriendsTab::ownSendButton() const
{
    return *m_ownSend;
}

QAbstractButton& FriendsTab::ownConfirmButton() const
{
    return *m_ownConfirm;
}

} // namespace nivola::friends
