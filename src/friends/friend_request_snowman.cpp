/*
 * Queues, shows and ends yes-or-no questions, one current panel at a time. A request asks the
 * attention queue for its turn and, if it must wait, runs again from the start when called. An
 * invitation is first parked in m_pending under a serial number, which its timer and queue
 * callbacks must still match to go on. Both end in adopt, which owns the panel, makes it current
 * and holds the corner until it closes. Losing the focus drops the parked invitation and sends the
 * current panel away.
 */
#include "friends/friend_request_snowman.h"

#include "core/attention_queue.h"
#include "core/language_choice.h"
#include "core/usage_events.h"
#include "friends/layer.h"
#include "friends/question_snowman_panel.h"
#include "platform/clock.h"
#include "texts/strings.h"

namespace nivola::friends {

using namespace Qt::StringLiterals;

FriendRequestSnowman::FriendRequestSnowman(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    connect(&m_services.attention, &AttentionQueue::focusChanged, this, &FriendRequestSnowman::followFocus);
}

// Defined here because the header only declares QuestionSnowmanPanel, and destroying the owned
// panels needs the whole type.
FriendRequestSnowman::~FriendRequestSnowman() = default;

void FriendRequestSnowman::showRequest(qint64 id, const QString& from, std::function<void(bool accept)> answer)
{
    const QString key = u"request "_s + QString::number(id);
    // Answered meanwhile, or asked now.
    if (m_services.stillAsked && !m_services.stillAsked(id))
        return;
    // A request already being asked is not asked twice, but one whose snowman is walking out may
    // be asked again, which followFocus relies on.
    if (m_current && m_current->key() == key && !m_current->leaving())
        return;
    // The callback runs the whole method again, so a request answered during the wait is dropped
    // by the stillAsked check when its turn comes.
    const bool waits = m_services.attention.waitForTurn(key, [self = QPointer(this), id, from, answer] {
        if (self)
            self->showRequest(id, from, answer);
    });
    if (waits)
        return;
    const std::optional<QRect> screen = m_services.screen();
    if (!screen)
        return;
    const Strings::Friends& texts = strings(currentLanguage()).friends;
    QuestionSnowmanPanel& panel = adopt(std::make_unique<QuestionSnowmanPanel>(m_services.figures, *screen, key,
        QuestionModel::Texts{texts.requestTitle, texts.requestLine(from), texts.yes, texts.no}, answer, requestWaits));
    // Must follow adopt, which clears m_asking. The answer is moved only here, after its last
    // other use.
    m_asking = Request{id, from, std::move(answer)};
    panel.start();
    m_services.events.capture(u"friend request shown"_s);
}

bool FriendRequestSnowman::showPlayInvite(
    const QString& matchId, const QString& name, std::function<void(std::optional<bool>)> answer)
{
    // Checked before anything changes: without a screen the new answer is never called and an
    // invitation already pending stays.
    const std::optional<QRect> screen = m_services.screen();
    if (!screen)
        return false;
    // A newer invitation replaces one still waiting for the corner to clear.
    dropPending();
    // Callbacks of a replaced invitation carry its old number. If invitation 2 replaces 1 within
    // the 1.5 s, the timer of 1 finds 1 != 2 and does nothing.
    const quint64 serial = ++m_pendingSerial;
    m_pending = Pending{*screen, matchId, name, std::move(answer), nullptr};
    if (m_current && !m_current->leaving()) {
        // A snowman still walking in turns back too: two never ask in the corner together, and
        // the corner stays the invitation's while it walks out.
        m_current->leave(true);
        // The invitation needs a holder of its own, since the leaving panel gives up its hold when
        // it closes.
        m_pending->corner = std::make_unique<QObject>();
        m_services.attention.holdCorner(m_pending->corner.get());
        m_services.figures.clock.after(inviteAfterLeaving, this, [this, serial] { inviteInTurn(serial); });
        return true;
    }
    inviteInTurn(serial);
    return true;
}

void FriendRequestSnowman::inviteInTurn(quint64 serial)
{
    if (!m_pending || serial != m_pendingSerial)
        return;
    // The invitation's own hold goes before it asks for its turn, so that it does not wait for
    // itself. On a later call from the queue there is nothing left to reset.
    m_pending->corner.reset();
    // Another bubble in the corner (the news, the review snowman) goes first; the invitation
    // comes before anything else that waits.
    const bool waits = m_services.attention.waitForTurn(
        u"play "_s + m_pending->matchId,
        [self = QPointer(this), serial] {
            if (self)
                self->inviteInTurn(serial);
        },
        AttentionQueue::Turn::first);
    if (waits)
        return;
    // Emptied before the panel is made: from here the panel gives the answer, and a later
    // dropPending cannot give a second one.
    const Pending pending = std::move(*std::exchange(m_pending, std::nullopt));
    invite(pending.screen, pending.matchId, pending.name, pending.answer);
}

void FriendRequestSnowman::dropPending()
{
    // m_pending is already empty when the answer runs, so a callback that comes back into this
    // class finds no invitation to answer again.
    if (std::optional<Pending> pending = std::exchange(m_pending, std::nullopt))
        pending->answer(std::nullopt);
}

void FriendRequestSnowman::invite(const QRect& screen, const QString& matchId, const QString& name,
    const std::function<void(std::optional<bool>)>& answer)
{
    const Strings::Game& texts = strings(currentLanguage()).game;
    QuestionSnowmanPanel& panel = adopt(std::make_unique<QuestionSnowmanPanel>(
        m_services.figures, screen, u"play "_s + matchId,
        QuestionModel::Texts{texts.playGame, texts.invited(name), texts.play, texts.notNow},
        [answer](bool play) { answer(play); }, inviteWaits));
    // The two ways a panel ends share one callback: a button gives true or false, leaving
    // unanswered gives none.
    connect(&panel, &QuestionSnowmanPanel::leftUnanswered, this, [answer] { answer(std::nullopt); });
    panel.start();
}

void FriendRequestSnowman::withdraw(const QString& key)
{
    // A parked invitation has no panel yet, so it is looked for first and answered with none. A
    // request still waiting in the queue is not found here; stillAsked, where set, stops it at its
    // turn.
    if (m_pending && u"play "_s + m_pending->matchId == key)
        dropPending();
    else if (m_current && m_current->key() == key)
        m_current->leave(true);
}

void FriendRequestSnowman::followFocus()
{
    if (!m_services.attention.focusHeld())
        return;
    // The game's strip runs along the corner: no question is asked over it.
    dropPending();
    if (!m_current || m_current->leaving())
        return;
    // Taken out before the panel leaves, because closing clears m_asking. For an invitation it is
    // empty, as adopt reset it, so nothing is asked again.
    const std::optional<Request> asking = std::exchange(m_asking, std::nullopt);
    m_current->leave(true);
    // Asked again once the focus is given back.
    if (asking)
        showRequest(asking->id, asking->from, asking->answer);
}

QuestionSnowmanPanel& FriendRequestSnowman::adopt(std::unique_ptr<QuestionSnowmanPanel> panel)
{
    QuestionSnowmanPanel* made = panel.get();
    m_panels.push_back(std::move(panel));
    m_current = made;
    m_asking.reset();
    m_services.attention.holdCorner(made);
    connect(made, &QuestionSnowmanPanel::closed, this, [this, made] {
        m_services.attention.releaseCorner(made);
        // A panel that was sent away can close after its successor was adopted; the successor must
        // then stay current and keep its request.
        if (m_current == made) {
            m_current = nullptr;
            m_asking.reset();
        }
        // It closes from inside its own timer: it goes a moment later.
        const auto found = std::ranges::find_if(m_panels, [made](const auto& kept) { return kept.get() == made; });
        if (found != m_panels.end()) {
            m_closed.add(std::move(*found));
            m_panels.erase(found);
        }
    });
    return *made;
}

} // namespace nivola::friends
