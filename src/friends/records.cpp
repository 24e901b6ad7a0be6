/*
 * Cleans records that came from outside and turns the delivery queue into JSON and back. For an
 * overview, received() first cuts a list to its bound and then cleans the entries that remain,
 * handing each delivery to the overload for a single one. Bad parts are dropped or clamped while
 * the rest of the record stays. The queue passes the same strict check when written and when read.
 */
#include "friends/records.h"

#include "friends/layer.h"
#include "platform/bounded_json.h"
#include "trees/tree_look.h"

#include <QLoggingCategory>
#include <QTextBoundaryFinder>

namespace nivola::friends {

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcFriends, "nivola.friends")

bool isLineBreak(char32_t c)
{
    return c == u'\n';
}

// Cuts `list` to `most` entries, saying so.
template <typename T>
void bound(std::vector<T>& list, std::size_t most, const char* what)
{
    if (list.size() <= most)
        return;
    qCWarning(lcFriends, "friends: %zu %s received, the first %zu kept", list.size(), what, most);
    list.resize(most);
}

// An absent list stays absent: for a friend's computers that means something other than an empty
// list.
template <typename T>
void bound(std::optional<std::vector<T>>& list, std::size_t most, const char* what)
{
    if (list)
        bound(*list, most, what);
}

QString name(const QString& text)
{
    return plainText(text, Received::longestName);
}

// `snowman` lives inside `holder`, so resetting the holder destroys it. The log line must come
// before the reset, and nothing may touch `snowman` afterwards. Radii of 1 and 64 pass; a single
// one of 65 drops the whole snowman.
void clean(SentSnowman& snowman, std::optional<SentSnowman>& holder)
{
    const auto inBounds = [](double radius) {
        return std::isfinite(radius) && radius >= Received::smallestRadius && radius <= Received::largestRadius;
    };
    if (snowman.radii.empty() || snowman.radii.size() > Received::mostBalls
        || !std::ranges::all_of(snowman.radii, inBounds)) {
        qCWarning(lcFriends, "friends: a snowman of %zu balls out of bounds dropped", snowman.radii.size());
        holder.reset();
        return;
    }
    // Seeds belong to balls by position. Three radii with two seeds lose the seeds, but the
    // snowman stays.
    if (snowman.seeds && snowman.seeds->size() != snowman.radii.size()) {
        qCWarning(lcFriends, "friends: a snowman's seeds do not match its balls and are dropped");
        snowman.seeds.reset();
    }
    if (snowman.angles
        && (snowman.angles->size() != snowman.radii.size()
            || !std::ranges::all_of(*snowman.angles, [](double angle) { return std::isfinite(angle); }))) {
        qCWarning(lcFriends, "friends: a snowman's angles do not match its balls and are dropped");
        snowman.angles.reset();
    }
}

} // namespace

QString plainText(const QString& text, qsizetype count, bool keepLineBreaks)
{
    QString kept;
    kept.reserve(text.size());
    // Goes by whole code points, so a character stored as two UTF-16 units is classified and
    // copied as one.
    for (const char32_t c : text.toUcs4()) {
        const QChar::Category category = QChar::category(c);
        const bool control = category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph;
        // Only the line feed can be kept: with `keepLineBreaks`, a carriage return followed by a
        // line feed leaves just the line feed, and tabs go in either case.
        if (control && !(keepLineBreaks && isLineBreak(c)))
            continue;
        kept.append(QString::fromUcs4(&c, 1));
    }
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, kept);
    qsizetype taken = 0;
    // Steps one grapheme at a time, so an accent is not cut from its letter. For "abc" and a count
    // of 2 the finder stops at position 2 and "ab" is returned; for "a" it runs out after one step
    // and the text is returned whole.
    while (taken < count && graphemes.toNextBoundary() != -1)
        ++taken;
    if (taken < count)
        return kept;
    return kept.left(graphemes.position());
}

Delivery received(Delivery delivery)
{
    delivery.from = name(delivery.from);
    Cargo& cargo = delivery.cargo;
    if (cargo.note)
        cargo.note = plainText(*cargo.note, Received::longestNote, true);
    if (cargo.snowman)
        clean(*cargo.snowman, cargo.snowman);
    if (cargo.tree)
        cargo.tree->look.level = TreeShape::clampLevel(cargo.tree->look.level);
    return delivery;
}

Overview received(Overview overview)
{
    if (overview.name)
        overview.name = name(*overview.name);
    bound(overview.friends, Received::mostFriends, "friends");
    for (Friend& person : overview.friends) {
        person.name = name(person.name);
        // Cut before the loop below, so names are cleaned only for computers that are kept.
        bound(person.macs, Received::mostMacs, "computers of a friend");
        if (person.macs)
            for (FriendMac& mac : *person.macs)
                mac.name = name(mac.name);
    }
    bound(overview.macs, Received::mostEntries, "own computers");
    if (overview.macs)
        for (KeyMac& mac : *overview.macs)
            mac.name = name(mac.name);
    bound(overview.invited, Received::mostEntries, "invitations");
    if (overview.invited)
        for (Invited& invited : *overview.invited) {
            invited.email = plainText(invited.email, Received::longestText);
            invited.sent = plainText(invited.sent, Received::longestText);
        }
    bound(overview.requests, Received::mostEntries, "friend requests");
    for (FriendRequest& request : overview.requests)
        request.from = name(request.from);
    bound(overview.deliveries, Received::mostDeliveries, "deliveries");
    for (Delivery& delivery : overview.deliveries)
        delivery = received(std::move(delivery));
    return overview;
}

QByteArray queueData(const std::vector<Delivery>& queue)
{
    // The writer would put null for a number that is not finite, which no reader takes back.
    const Json json = queue;
    strict_detail::check<std::vector<Delivery>>(json);
    return QByteArray::fromStdString(json.dump());
}

std::optional<std::vector<Delivery>> readQueue(const QByteArray& data)
{
    try {
        // The whole document is checked before any of it is decoded, so one wrong field in one
        // delivery means no queue at all, not a shorter one.
        auto queue = parseJson<ParsedJson>(data).get<Strict<std::vector<Delivery>>>().value;
        // The queue is stored oldest first, so of 250 entries the 200 oldest stay.
        bound(queue, Received::mostDeliveries, "queued deliveries");
        return queue;
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

} // namespace nivola::friends
