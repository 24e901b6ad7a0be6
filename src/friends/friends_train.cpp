/*
 * Carries things between the desktop and the user's friends by train: queued deliveries ride in
 * and are set down, and the user's own trees and snowmen ride out through a bubble that asks who
 * they are for. Each step first drains the train's events, then takes the frame's time, moves the
 * riders and refreshes the bubble. An outgoing thing goes from summon to the bubble and on to
 * sendCargo, which posts it before the train may fetch it. An incoming part is reported as arrived
 * only once it has been put down or its letter's callback has run.
 */
#include "friends/friends_train.h"

#include "core/language_choice.h"
#include "core/usage_events.h"
#include "friends/friends.h"
#include "friends/layer.h"
#include "network/server_api.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "texts/language.h"
#include "texts/strings.h"
#include "trees/christmas_trees.h"
#include "visitors/desk_snowmen.h"
#include "visitors/gift/desk_gifts.h"
#include "visitors/train/train_visit.h"
#include "weather/snowball_feed.h"

#include <utility>
#include <variant>

namespace nivola::friends {

using namespace Qt::StringLiterals;

namespace {

// A free coroutine that takes its arguments by value: they are kept in its own frame across the
// wait, while the captures of a coroutine lambda would die with the lambda.
QCoro::Task<> saveName(QPointer<Friends> friends, QString name)
{
    if (!friends)
        throw ServerAPI::Failure(std::nullopt);
    QCoro::Task<> saving = friends->setName(std::move(name));
    co_await std::move(saving);
}

} // namespace

// The hooks installed here hold a bare `this`, so the destructor has to take each of them back. A
// picker answers true when the open bubble took the click, and false for a thing that cannot be
// sent just now.
FriendsTrain::FriendsTrain(const Services& services, QObject* parent)
    : QObject(parent)
    , m_services(services)
{
    m_services.train.deliveries = [this] { return nextDelivery(); };
    m_services.snowmen.setPicker([this](int bottomId) {
        const std::vector<Outbox::Snowman> snowmen = sendableSnowmen();
        const auto found = std::ranges::find(snowmen, qint64(bottomId), &Outbox::Snowman::id);
        return found != snowmen.end() && pick(std::nullopt, *found);
    });
    if (m_services.trees) {
        m_services.trees->picker = [this](int id) {
            const std::vector<Outbox::Tree> trees = sendableTrees();
            const auto found = std::ranges::find(trees, qint64(id), &Outbox::Tree::id);
            return found != trees.end() && pick(*found, std::nullopt);
        };
    }
}

// The services are used here once more, so they must outlive this object.
FriendsTrain::~FriendsTrain()
{
    m_services.train.deliveries = nullptr;
    m_services.snowmen.setPicker(nullptr);
    if (m_services.trees)
        m_services.trees->picker = nullptr;
}

// Null is a valid state: nextDelivery then offers nothing, sendFromCard answers that there is
// nobody to send to, and no bubble opens.
void FriendsTrain::setFriends(Friends* friends)
{
    m_friends = friends;
}

// These hooks are not taken back in the destructor, so they hold a guarded pointer. Once this
// object is gone the lists are empty, taking does nothing and a summons answers noSnow.
void FriendsTrain::serveOutbox(Outbox& outbox)
{
    const QPointer self(this);
    outbox.standingTrees = [self] { return self ? self->sendableTrees() : std::vector<Outbox::Tree>{}; };
    outbox.standingSnowmen = [self] { return self ? self->sendableSnowmen() : std::vector<Outbox::Snowman>{}; };
    outbox.takeTree = [self](qint64 id) {
        if (self)
            self->takeTree(id);
    };
    outbox.takeSnowman = [self](qint64 id) {
        if (self)
            self->takeSnowman(id);
    };
    outbox.summon = [self](const std::optional<Friend>& to) {
        return self ? self->summon(to, std::nullopt) : Train::Summons::noSnow;
    };
}

// The ask is remembered only when a train is coming. A refused one leaves the earlier ask alone,
// so a second click while the train is busy cannot change what the first train's bubble will show.
Train::Summons FriendsTrain::summon(
    const std::optional<Friend>& to, const std::optional<SendBubbleModel::Picked>& picked)
{
    const Train::Summons answer = m_services.train.summon();
    if (answer == Train::Summons::coming) {
        m_askedFor = to;
        m_askedCargo = picked;
    }
    return answer;
}

// Returns the words to show when no train comes, or nothing when one is on its way. The tap is
// counted in either case.
std::optional<QString> FriendsTrain::sendFromCard(qint64 id, SendBubbleModel::Picked::Kind kind)
{
    const bool snowman = kind == SendBubbleModel::Picked::Kind::snowman;
    m_services.events.capture(u"send to friend tapped"_s, {{u"object"_s, snowman ? u"snowman"_s : u"tree"_s}});
    const Strings::Friends& texts = strings(currentLanguage()).friends;
    // With nobody to send to, the train would wait under a bubble that offers no one.
    if (!m_friends || m_friends->destinations().empty())
        return texts.noFriendsForTrain;
    // The card knows what to send but not to whom, so the friend stays open and the bubble asks.
    switch (summon(std::nullopt, SendBubbleModel::Picked{kind, id})) {
    case Train::Summons::coming:
        return std::nullopt;
    case Train::Summons::busy:
        return texts.trainBusy;
    case Train::Summons::noSnow:
        return texts.snowFirst;
    }
    return texts.snowFirst;
}

std::vector<Outbox::Tree> FriendsTrain::sendableTrees() const
{
    std::vector<Outbox::Tree> sendable;
    if (!m_services.trees)
        return sendable;
    for (const auto& tree : m_services.trees->trees()) {
        // A tree must be whole, standing and at rest: one at growth 0.99 is still left out, and so
        // is one that already rides the train.
        if (tree->felling || tree->doomed || tree->carried || !tree->support || tree->growth < 1)
            continue;
        sendable.push_back({tree->id, SentTree{tree->look, tree->seed}, tree->foot.x});
    }
    return sendable;
}

// A snowman goes by the id of its bottom ball, the first in its stack; pick, takeSnowman and
// sendCargo all find it again by that id.
std::vector<Outbox::Snowman> FriendsTrain::sendableSnowmen() const
{
    std::vector<Outbox::Snowman> sendable;
    for (const DeskSnowmen::Stack& stack : m_services.snowmen.stacks()) {
        // A single ball is no snowman yet. The size check also keeps front() from being called on
        // an empty stack.
        if (stack.hidden || stack.carried || stack.balls.size() < 2)
            continue;
        const DeskSnowmen::Ball& bottom = stack.balls.front();
        if (std::optional<SentSnowman> sent = m_services.snowmen.travelling(bottom.id))
            sendable.push_back({bottom.id, std::move(*sent), bottom.center.x});
    }
    return sendable;
}

void FriendsTrain::start(double now)
{
    m_now = now;
}

// Events come first, because they refer to the state cleared below. If one of them opens a bubble,
// closeNow removes it straight away.
void FriendsTrain::stop()
{
    actOnTrain();
    closeNow();
    m_askedFor.reset();
    m_askedCargo.reset();
    m_fetching.reset();
    // The riders went with the world.
    m_ridingTree.reset();
    m_loaded.reset();
    // The visitors' letters went with the world: their notes stay queued.
    m_lettersLying = 0;
}

void FriendsTrain::step(const DeskScene& scene)
{
    // What the train did came before this frame's time is taken, as it came during the visitors'.
    actOnTrain();
    m_now = scene.now;
    // While focus is held the riders are not moved and nothing is loaded, but the events above are
    // still taken.
    if (scene.focusHeld) {
        closeNow();
        return;
    }
    rideTrain();
    refreshBubble(scene.now);
}

// The type of each event picks its act overload, so a new kind of event needs an overload before
// this compiles.
void FriendsTrain::actOnTrain()
{
    for (const Train::Event& event : m_services.train.takeEvents())
        std::visit([this](const auto& happened) { act(happened); }, event);
}

void FriendsTrain::act(const Train::Ready& ready)
{
    openSendBubble(ready.point, ready.screen);
}

// m_fetching is emptied as it is read, so one fetch is handed over once; a Took with nothing being
// fetched is ignored.
void FriendsTrain::act(const Train::Took& took)
{
    if (const std::optional<SendBubbleModel::Picked> picked = std::exchange(m_fetching, std::nullopt))
        cargoTaken(*picked, took.point);
}

void FriendsTrain::act(const Train::Landed& landed)
{
    puff(landed.point, landed.screen);
}

// This can come while a send is still being posted. sendCargo then finds its bubble replaced or
// gone and takes the thing off the desktop itself.
void FriendsTrain::act(const Train::Left& /*left*/)
{
    dropRiders();
    closeSendBubble();
}

// Without a carry point nothing can ride, so leftovers are dropped and m_loaded is forgotten. That
// lets a delivery that stayed queued be loaded again on a later run.
void FriendsTrain::rideTrain()
{
    const Train& train = m_services.train.model();
    const std::optional<QPointF> carried = train.carryPoint();
    if (!carried) {
        if (!m_services.snowmen.riders().empty() || m_ridingTree)
            dropRiders();
        m_loaded.reset();
        return;
    }
    const Vec2d carryPoint{carried->x(), carried->y()};
    const std::optional<Delivery> delivery = running();
    const std::optional<Cargo> pending = train.pendingDelivery();
    // An empty m_loaded differs from every id, so the first try passes. With delivery 7, the first
    // frame sets m_loaded to 7 and loads; the next finds 7 equal to 7 and skips, even if nothing
    // could get on.
    if (pending && delivery && m_loaded != delivery->id && m_services.snowmen.riders().empty() && !m_ridingTree) {
        // Loaded once a run: a load that cannot ride is not tried every frame.
        m_loaded = delivery->id;
        loadDelivery(*pending, carryPoint);
    }
    m_services.snowmen.ride(carryPoint);
    if (m_services.trees)
        m_services.trees->setCarried(m_ridingTree, carryPoint);
}

// A snowman and a tree may ride together; a note is not loaded here. The tree is a real one added
// to the desktop's trees, so its id is kept in m_ridingTree to move it and later remove it.
void FriendsTrain::loadDelivery(const Cargo& cargo, Vec2d carryPoint)
{
    if (cargo.snowman)
        m_services.snowmen.load(*cargo.snowman, carryPoint);
    if (cargo.tree && m_services.trees && m_services.trees->running()) {
        const ChristmasTrees::Tree& tree = m_services.trees->addTree(
            cargo.tree->look.level, cargo.tree->look.topper, cargo.tree->look.trims, cargo.tree->seed, carryPoint);
        m_ridingTree = tree.id;
        m_services.trees->setCarried(m_ridingTree, carryPoint);
    }
}

void FriendsTrain::dropRiders()
{
    m_services.snowmen.dropRiders();
    dropRidingTree();
}

// With no tree riding this only clears the carried state, so callers need not check first.
void FriendsTrain::dropRidingTree()
{
    if (m_ridingTree && m_services.trees)
        m_services.trees->vanish(*m_ridingTree);
    m_ridingTree.reset();
    if (m_services.trees)
        m_services.trees->setCarried(std::nullopt, std::nullopt);
}

// The user's own tree takes the same m_ridingTree slot as a delivered one. From here rideTrain
// moves it with the train, and dropRiders removes it from the desktop when the train leaves.
void FriendsTrain::cargoTaken(const SendBubbleModel::Picked& picked, QPointF point)
{
    const Vec2d carryPoint{point.x(), point.y()};
    if (picked.kind == SendBubbleModel::Picked::Kind::snowman) {
        m_services.snowmen.board(int(picked.id), carryPoint);
        return;
    }
    m_ridingTree = int(picked.id);
    if (m_services.trees)
        m_services.trees->setCarried(m_ridingTree, carryPoint);
}

// Only looks: the queue is left as it is, and an entry is settled later, part by part, through
// arrived.
std::optional<Delivery> FriendsTrain::nextDelivery() const
{
    // A letter lying unopened is brought once only.
    if (!m_friends || m_lettersLying > 0)
        return std::nullopt;
    // The train brings only what the desk has room for, as much as the user's own may stand;
    // the rest waits in the queue, the oldest first.
    const bool treeFits = m_services.trees && m_services.trees->hasRoom();
    // One part that fits is enough for the delivery to come, and a note fits regardless of room.
    const auto fits = [&](const Cargo& cargo) {
        return cargo.note || (cargo.tree && treeFits)
            || (cargo.snowman && m_services.snowmen.hasRoom(cargo.snowman->radii.size()));
    };
    const std::vector<Delivery>& queue = m_friends->queue();
    const auto first = std::ranges::find_if(queue, fits, &Delivery::cargo);
    if (first == queue.end())
        return std::nullopt;
    Delivery delivery = *first;
    // Only the copy loses the parts without room. If an entry holds a note and a tree and no tree
    // fits, the train brings the note alone, and the tree is not reported as arrived.
    if (!treeFits)
        delivery.cargo.tree.reset();
    if (delivery.cargo.snowman && !m_services.snowmen.hasRoom(delivery.cargo.snowman->radii.size()))
        delivery.cargo.snowman.reset();
    return delivery;
}

// Builds the new bubble from the remembered ask. The order matters, since closing the old bubble
// wipes that ask.
void FriendsTrain::openSendBubble(QPointF anchor, const QRectF& screen)
{
    if (!m_friends)
        return;
    // A name that was never stored and one stored as empty both make the bubble ask for it.
    const bool askName = m_services.defaults.text(Friends::nameKey).value_or(QString()).isEmpty();
    auto model = std::make_unique<SendBubbleModel>(SendBubbleModel::Services{m_services.defaults, m_services.events},
        m_friends->destinations(), m_askedFor, askName);
    model->hooks.saveName = [friends = m_friends](QString name) { return saveName(friends, std::move(name)); };
    model->setTrees(sendableTrees());
    model->setSnowmen(sendableSnowmen());
    model->setPicked(m_askedCargo);
    std::optional<QString> card;
    if (m_askedCargo)
        card = m_askedCargo->kind == SendBubbleModel::Picked::Kind::snowman ? u"snowman"_s : u"tree"_s;
    // Must come after the model and `card` have read m_askedFor and m_askedCargo, which this call
    // clears.
    closeSendBubble();
    m_bubble = std::make_unique<SendBubble>(std::move(model), anchor, screen,
        SendBubble::Services{m_services.figures, m_services.frontmost, m_services.space});
    // The lists were filled just now, so the next refresh is a full interval away.
    m_refreshedAt = m_now;
    SendBubbleModel& made = m_bubble->model();
    // Set only once the bubble exists: sendCargo needs a guarded pointer to it, to tell its own
    // bubble from a later one.
    made.hooks.send = [self = QPointer(this), bubble = QPointer(m_bubble.get()), card](Friend to, Cargo cargo) {
        return self->sendCargo(std::move(to), std::move(cargo), card, bubble);
    };
    made.hooks.cancel = [self = QPointer(this)] {
        if (self)
            self->cancelSend();
    };
}

// Posts first and touches the train and the desktop only afterwards, so if the post throws, the
// thing still stands. Then there are four cases. A waiting train fetches a thing that is still
// there, or boards the bare cargo if it is not. With no train waiting, a thing still there is
// taken away, and otherwise nothing is left to do.
QCoro::Task<> FriendsTrain::sendCargo(Friend to, Cargo cargo, std::optional<QString> card, QPointer<SendBubble> bubble)
{
    // Read before the first wait, while the bubble that asks is surely there.
    const std::optional<SendBubbleModel::Picked> loading = bubble ? bubble->model().loading() : std::nullopt;
    const QPointer self(this);
    const QPointer<Friends> friends = m_friends;
    if (!friends)
        throw ServerAPI::Failure(std::nullopt);
    // Made apart from the wait: GCC 12 destroys the arguments' copies twice inside a co_await.
    QCoro::Task<> posting = friends->send(cargo, to.id, card);
    co_await std::move(posting);
    // Either object may have been destroyed during the wait, so from here members are reached
    // through `self` alone.
    if (!self)
        co_return;
    // The thing is found again by the id the bubble sent, wherever it stands now.
    std::optional<double> x;
    if (loading && loading->kind == SendBubbleModel::Picked::Kind::snowman) {
        const std::vector<Outbox::Snowman> snowmen = self->sendableSnowmen();
        if (const auto found = std::ranges::find(snowmen, loading->id, &Outbox::Snowman::id); found != snowmen.end())
            x = found->x;
    } else if (loading) {
        const std::vector<Outbox::Tree> trees = self->sendableTrees();
        if (const auto found = std::ranges::find(trees, loading->id, &Outbox::Tree::id); found != trees.end())
            x = found->x;
    }
    Train& train = self->m_services.train.model();
    // A train waits for this send only while its bubble is the one up: a later train waits for
    // its own.
    const bool waiting
        = bubble && self->m_bubble.get() == bubble && train.run() && train.run()->phase == Train::Phase::waiting;
    // Between frames the train is given the time of the last step, the same clock its run is moved
    // by.
    const double now = self->m_now;
    // x is set only where loading is, so loading can be read without another check.
    if (waiting && x) {
        // What the elf fetches is not hidden behind its neighbours meanwhile.
        if (loading->kind == SendBubbleModel::Picked::Kind::snowman)
            self->m_services.snowmen.raise(int(loading->id));
        else if (self->m_services.trees)
            self->m_services.trees->bringToFront(int(loading->id));
        // Held until the train's Took event, when cargoTaken turns the standing thing into a
        // rider.
        self->m_fetching = *loading;
        train.fetch(cargo, *x, now);
    } else if (waiting) {
        train.board(cargo, now);
    } else if (x && loading) {
        // The train left meanwhile: what went still leaves the desktop.
        if (loading->kind == SendBubbleModel::Picked::Kind::snowman)
            self->takeSnowman(loading->id);
        else
            self->takeTree(loading->id);
    }
    // Closes after a delay, whichever case applied. If another bubble has opened meanwhile, the
    // comparison fails and that one stays up.
    self->m_services.figures.clock.after(closeAfterSend, self, [self, bubble] {
        if (self && bubble && self->m_bubble.get() == bubble)
            self->closeSendBubble();
    });
}

void FriendsTrain::cancelSend()
{
    m_services.events.capture(u"train send cancelled"_s);
    m_services.train.model().cancelSend(m_now);
    closeSendBubble();
}

// Letting go of the pointer makes m_bubble empty at once, so pick, refreshBubble and sendCargo
// treat the bubble as closed while it is still fading. The ask is cleared even when no bubble was
// up.
void FriendsTrain::closeSendBubble()
{
    if (m_bubble) {
        // It fades out on its own and is let go once off the screen.
        SendBubble* fading = m_bubble.release();
        connect(fading, &SendBubble::gone, fading, &QObject::deleteLater);
        // Nobody owns the fading bubble any more, so it is also freed if this object goes before
        // the fade ends.
        connect(this, &QObject::destroyed, fading, &QObject::deleteLater);
        fading->dismiss();
    }
    m_askedFor.reset();
    m_askedCargo.reset();
}

// Destroys the bubble at once, without a fade. Unlike closeSendBubble it keeps the remembered ask,
// which is why stop clears that itself.
void FriendsTrain::closeNow()
{
    m_bubble.reset();
}

// The lists may lag behind the desktop by about refreshInterval, one more reason sendCargo looks
// the thing up again.
void FriendsTrain::refreshBubble(double now)
{
    if (!m_bubble || now - m_refreshedAt <= refreshInterval)
        return;
    m_refreshedAt = now;
    // The model tells its view only of lists that differ.
    m_bubble->model().setTrees(sendableTrees());
    m_bubble->model().setSnowmen(sendableSnowmen());
}

// Callers give exactly one of the two. A click counts only while the bubble is asking what to
// send; at its other steps false is returned.
bool FriendsTrain::pick(const std::optional<Outbox::Tree>& tree, const std::optional<Outbox::Snowman>& snowman)
{
    if (!m_bubble || m_bubble->model().step().kind != SendBubbleModel::Step::Kind::cargo)
        return false;
    m_services.events.capture(tree ? u"tree picked on screen"_s : u"snowman picked on screen"_s);
    m_bubble->model().send(tree, snowman);
    return true;
}

void FriendsTrain::takeTree(qint64 id)
{
    if (m_services.trees)
        m_services.trees->sendAway(int(id));
}

void FriendsTrain::takeSnowman(qint64 id)
{
    m_services.events.capture(u"snowman sent away"_s);
    m_services.snowmen.melt(int(id));
}

// Empty both when no train runs and when the running one brings nothing.
std::optional<Delivery> FriendsTrain::running() const
{
    const std::optional<Train::Run>& run = m_services.train.model().run();
    return run ? run->delivery : std::nullopt;
}

void FriendsTrain::act(const Train::TreePlaced& arrived)
{
    const SentTree& tree = arrived.tree;
    const Train::Placement& placement = arrived.place;
    // The tree that rode in is the one planted.
    dropRidingTree();
    // Planting can be refused. The puff shows either way, but only a planted tree is reported, so
    // a refused one stays queued.
    const bool placed = m_services.trees
        && m_services.trees->arrive(
            tree.look.level, tree.look.topper, tree.look.trims, tree.seed, placement.x, placement.screen);
    puff({placement.x, placement.screen.y() + treePuffLift}, placement.screen);
    if (placed)
        reached(arrived.delivery, Friends::Arrived::tree);
}

void FriendsTrain::act(const Train::SnowmanPlaced& arrived)
{
    if (m_services.snowmen.arrive(arrived.snowman, arrived.place.x, arrived.place.screen))
        reached(arrived.delivery, Friends::Arrived::snowman);
}

void FriendsTrain::act(const Train::NoteDropped& dropped)
{
    // Raised before the letter is dropped, so the count is right whenever the callback runs. While
    // it is above zero, nextDelivery offers nothing at all.
    ++m_lettersLying;
    m_services.letters.dropLetter(
        dropped.note, dropped.from, dropped.point, [self = QPointer(this), id = dropped.delivery] {
            if (!self)
                return;
            // stop sets the count to 0 while a letter's callback may still be held; if it runs
            // afterwards, 0 - 1 would give -1, so the count is kept at 0 or more.
            self->m_lettersLying = std::max(0, self->m_lettersLying - 1);
            if (self->m_friends)
                self->m_friends->arrived(id, Friends::Arrived::note);
        });
}

// Called once for each part: a delivery of a tree and a snowman gets two reports, and a part that
// failed gets none.
void FriendsTrain::reached(qint64 delivery, Friends::Arrived part)
{
    // What could not be put down stays queued and comes again, alone.
    if (m_friends)
        m_friends->arrived(delivery, part);
}

// The feed takes points relative to the screen's corner: x 1500 on a screen that begins at 1440
// becomes 60. Without a feed there is simply no puff.
void FriendsTrain::puff(QPointF point, const QRectF& screen)
{
    if (m_services.feed)
        m_services.feed->addBurst(
            {{float(point.x() - screen.x()), float(point.y() - screen.y())}, arrivalPuffArea, {}}, screen);
}

} // namespace nivola::friends
