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
}

FriendRequestSnowman::~FriendRequestSnowman() = default;

void FriendRequestSnowman::showRequest(qint64 id, const QString& from, std::function<void(bool accept)> answer)
{
    const QString key = u"request "_s + QString::number(id);
    const bool queued = m_services.attention.waitForFocus(key, [self = QPointer(this), id, from, answer] {
        if (self)
            self->showRequest(id, from, answer);
    });
    if (queued)
        return;
    // Shown again the next time the requests are handed over.
    if (m_current || (m_services.reviewOnScreen && m_services.reviewOnScreen()))
        return;
    const std::optional<QRect> screen = m_services.screen();
    if (!screen)
        return;
    const Strings::Friends& texts = strings(currentLanguage()).friends;
    QuestionSnowmanPanel& panel = adopt(std::make_unique<QuestionSnowmanPanel>(m_services.figures, *screen, key,
        QuestionModel::Texts{texts.requestTitle, texts.requestLine(from), texts.yes, texts.no}, std::move(answer),
        requestWaits));
    panel.start();
    m_services.events.capture(u"friend request shown"_s);
}

bool FriendRequestSnowman::showPlayInvite(
    const QString& matchId, const QString& name, std::function<void(std::optional<bool>)> answer)
{
    const std::optional<QRect> screen = m_services.screen();
    if (!screen)
        return false;
    // A newer invitation replaces one still waiting for the corner to clear.
    dropPending();
    if (!m_current) {
        invite(*screen, matchId, name, answer);
        return true;
    }
    // A snowman still walking in turns back too: two never ask in the corner together.
    m_current->leave(true);
    const quint64 serial = ++m_pendingSerial;
    m_pending = Pending{u"play "_s + matchId, answer};
    m_services.figures.clock.after(
        inviteAfterLeaving, this, [this, serial, screen = *screen, matchId, name, answer = std::move(answer)] {
            if (!m_pending || serial != m_pendingSerial)
                return;
            m_pending.reset();
            invite(screen, matchId, name, answer);
        });
    return true;
}

void FriendRequestSnowman::dropPending()
{
    if (const std::optional<Pending> pending = std::exchange(m_pending, std::nullopt))
        pending->answer(std::nullopt);
}

void FriendRequestSnowman::invite(const QRect& screen, const QString& matchId, const QString& name,
    const std::function<void(std::optional<bool>)>& answer)
{
    if (m_current)
        m_current->leave(true);
    const Strings::Game& texts = strings(currentLanguage()).game;
    QuestionSnowmanPanel& panel = adopt(std::make_unique<QuestionSnowmanPanel>(
        m_services.figures, screen, u"play "_s + matchId,
        QuestionModel::Texts{texts.playGame, texts.invited(name), texts.play, texts.notNow},
        [answer](bool play) { answer(play); }, inviteWaits));
    panel.unanswered = [answer] { answer(std::nullopt); };
    panel.start();
}

void FriendRequestSnowman::withdraw(const QString& key)
{
    if (m_pending && m_pending->key == key)
        dropPending();
    else if (m_current && m_current->key() == key)
        m_current->leave(true);
}

QuestionSnowmanPanel& FriendRequestSnowman::adopt(std::unique_ptr<QuestionSnowmanPanel> panel)
{
    QuestionSnowmanPanel* made = panel.get();
    m_panels.push_back(std::move(panel));
    m_current = made;
    connect(made, &QuestionSnowmanPanel::closed, this, [this, made] {
        if (m_current == made)
            m_current = nullptr;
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
