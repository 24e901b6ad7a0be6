/*
 * Walks the bubble through its steps: the name leads to the note, the note to the destinations or
 * straight on to the thing to send, and a send ends in done or failed. The setters store a value
 * and signal only when it differs from the old one. Saving and sending run the owner's hooks in
 * coroutines that may outlast the model, so these hold it by a QPointer and hand the outcome back
 * through saved() and sent().
 */
#include "friends/send_bubble_model.h"

#include "core/usage_events.h"
#include "friends/layer.h"
#include "network/server_api.h"
#include "platform/defaults.h"

#include <QPointer>
#include <QTextBoundaryFinder>

namespace nivola::friends {

using namespace Qt::StringLiterals;

namespace {

const QString explainedKey = u"trainsExplained"_s;

// Runs `task` and answers the text of the error it threw, or none.
QCoro::Task<std::optional<QString>> failureOf(std::function<QCoro::Task<>()> task)
{
    // A server error keeps its own text; another std::exception gets the text of a failure made
    // without details.
    try {
        co_await task();
    } catch (const ServerError& error) {
        co_return error.localizedDescription();
    } catch (const std::exception&) {
        co_return ServerAPI::Failure(std::nullopt).localizedDescription();
    }
    co_return std::nullopt;
}

} // namespace

QString firstGraphemes(const QString& text, qsizetype count)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype taken = 0;
    while (taken < count && graphemes.toNextBoundary() != -1)
        ++taken;
    // The finder answers -1 once it is past the end. "abc" cut to 2 stops at position 2 and gives
    // "ab"; "ab" cut to 5 runs out after 2 steps and comes back whole.
    if (taken < count || graphemes.position() < 0)
        return text;
    return text.left(graphemes.position());
}

SendBubbleModel::SendBubbleModel(const Services& services, std::vector<Friend> destinations,
    std::optional<Friend> chosen, bool askName, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_step{askName ? Step::Kind::name : Step::Kind::note, {}}
    , m_destination(std::move(chosen))
    , m_friends(std::move(destinations))
{
}

SendBubbleModel::~SendBubbleModel() = default;

void SendBubbleModel::setName(const QString& name)
{
    if (name == m_name)
        return;
    m_name = name;
    Q_EMIT changed();
}

void SendBubbleModel::setNote(const QString& note)
{
    if (note == m_note)
        return;
    m_note = note;
    Q_EMIT changed();
}

void SendBubbleModel::setDestination(const std::optional<Friend>& destination)
{
    if (destination == m_destination)
        return;
    m_destination = destination;
    Q_EMIT changed();
}

void SendBubbleModel::setTrees(const std::vector<Outbox::Tree>& trees)
{
    if (trees == m_trees)
        return;
    m_trees = trees;
    Q_EMIT changed();
}

void SendBubbleModel::setSnowmen(const std::vector<Outbox::Snowman>& snowmen)
{
    if (snowmen == m_snowmen)
        return;
    m_snowmen = snowmen;
    Q_EMIT changed();
}

void SendBubbleModel::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    Q_EMIT shownChanged();
    Q_EMIT changed();
}

void SendBubbleModel::setStep(Step step)
{
    if (step == m_step)
        return;
    m_step = std::move(step);
    // This order is needed: the view builds the new step's widgets on stepChanged and updates them
    // on changed. The other way round, it would look for the new step's widgets among the old
    // ones.
    Q_EMIT stepChanged();
    Q_EMIT changed();
}

void SendBubbleModel::submitName()
{
    // Trimming comes before cutting, so leading spaces don't use up the limit.
    const QString name = firstGraphemes(m_name.trimmed(), longestName);
    if (name.isEmpty() || m_savingName)
        return;
    m_savingName = true;
    m_nameError.reset();
    Q_EMIT changed();
    // A save still under way when the bubble goes ends unseen.
    [](QPointer<SendBubbleModel> self, std::function<QCoro::Task<>(QString)> hook, QString saving) -> QCoro::Task<> {
        // The arguments are copied into the coroutine's frame, so the references the inner lambda
        // takes stay good while the hook is awaited.
        std::optional<QString> failure;
        if (hook)
            failure = co_await failureOf([&] { return hook(saving); });
        if (self)
            self->saved(failure);
    }(QPointer(this), hooks.saveName, name);
}

void SendBubbleModel::saved(const std::optional<QString>& failure)
{
    // Cleared before the step changes, because listeners read it at once. After a failure the step
    // stays at the name and the error shows there.
    m_savingName = false;
    m_nameError = failure;
    if (!failure)
        setStep({Step::Kind::note, {}});
    Q_EMIT changed();
}

std::optional<QString> SendBubbleModel::trimmedNote() const
{
    const QString note = m_note.trimmed();
    if (note.isEmpty())
        return std::nullopt;
    return firstGraphemes(note, longestNote);
}

void SendBubbleModel::noteDone()
{
    if (m_destination)
        proceed();
    else
        setStep({Step::Kind::who, {}});
}

void SendBubbleModel::proceed()
{
    // The pick is kept after a send, so trying again finds it here. One that has since left its
    // list falls through to the cargo step.
    if (m_picked && m_picked->kind == Picked::Kind::snowman) {
        const auto found = std::ranges::find(m_snowmen, m_picked->id, &Outbox::Snowman::id);
        if (found != m_snowmen.end()) {
            send(std::nullopt, *found);
            return;
        }
    }
    if (m_picked && m_picked->kind == Picked::Kind::tree) {
        const auto found = std::ranges::find(m_trees, m_picked->id, &Outbox::Tree::id);
        if (found != m_trees.end()) {
            send(*found, std::nullopt);
            return;
        }
    }
    setStep({Step::Kind::cargo, {}});
}

void SendBubbleModel::send(const std::optional<Outbox::Tree>& tree, const std::optional<Outbox::Snowman>& snowman)
{
    if (!m_destination) {
        setStep({Step::Kind::who, {}});
        return;
    }
    Cargo cargo{trimmedNote(), tree ? std::optional(tree->sent) : std::nullopt,
        snowman ? std::optional(snowman->sent) : std::nullopt};
    if (cargo.isEmpty())
        return;
    // Set before the step changes, so whoever hears of the sending step already finds what is
    // being loaded.
    m_loading.reset();
    if (tree)
        m_loading = Picked{Picked::Kind::tree, tree->id};
    else if (snowman)
        m_loading = Picked{Picked::Kind::snowman, snowman->id};
    setStep({Step::Kind::sending, {}});
    [](QPointer<SendBubbleModel> self, std::function<QCoro::Task<>(Friend, Cargo)> hook, Friend to,
        Cargo load) -> QCoro::Task<> {
        std::optional<QString> failure;
        if (hook)
            failure = co_await failureOf([&] { return hook(to, load); });
        if (self)
            self->sent(load, failure);
    }(QPointer(this), hooks.send, *m_destination, std::move(cargo));
}

void SendBubbleModel::sent(const Cargo& cargo, const std::optional<QString>& failure)
{
    if (failure) {
        // The report says only which parts the cargo had, not what was in them.
        m_services.events.reportError(u"train send"_s, ReportedError{*failure, {}, std::nullopt},
            {{u"note"_s, cargo.note.has_value()}, {u"tree"_s, cargo.tree.has_value()},
                {u"snowman"_s, cargo.snowman.has_value()}});
        setStep({Step::Kind::failed, *failure});
        return;
    }
    // A missing count reads as 0. Counts 0, 1 and 2 explain and are raised by one; at 3 the short
    // text takes over. This is settled before the done step, whose headline is chosen as soon as
    // the step changes.
    const qint64 explained = m_services.defaults.integer(explainedKey).value_or(0);
    m_explains = explained < longExplanations;
    if (m_explains)
        m_services.defaults.setInteger(explainedKey, explained + 1);
    setStep({Step::Kind::done, {}});
    Q_EMIT changed();
}

} // namespace nivola::friends
