/*
 * Holds the edits of a player's name and avatar and turns them into saves through m_save. The two
 * kinds of save run independently, each with its own busy flag and error. A name save blocks
 * another until its answer arrives, while an avatar picked during a save waits and is sent from
 * that save's callback. The callbacks hold a QPointer to this object, so an answer that comes
 * after its destruction is dropped.
 */
#include "windows/profile_edits.h"

#include "windows/layer.h"

#include <QPointer>
#include <QTextBoundaryFinder>
#include <utility>

namespace nivola::windows {

namespace {

// Spaces, tabs and the other space separators; not line breaks.
bool trimmable(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

// `text` up to the end of its `count`th character as the user sees them.
QString firstCharacters(const QString& text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int i = 0; i < count; ++i) {
        // Each step passes one grapheme cluster, so a letter and its combining accent count as one
        // and are not split. The finder gives -1 past the end, so a text shorter than `count`
        // comes back whole.
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        end = next;
    }
    return text.left(end);
}

} // namespace

ProfileEdits::ProfileEdits(Save save, QObject* parent)
    : QObject(parent)
    , m_save(std::move(save))
{
}

QString ProfileEdits::trimmed(const QString& name)
{
    qsizetype start = 0;
    qsizetype end = name.size();
    // With spaces alone, this loop runs `start` up to `end` and the result is empty.
    while (start < end && trimmable(name.at(start)))
        ++start;
    while (end > start && trimmable(name.at(end - 1)))
        --end;
    return name.mid(start, end - start);
}

int ProfileEdits::characterCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() >= 0)
        ++count;
    return count;
}

void ProfileEdits::setName(const QString& name)
{
    if (name == m_name)
        return;
    m_name = name;
    Q_EMIT changed();
}

void ProfileEdits::setPickingAvatar(bool picking)
{
    if (picking == m_pickingAvatar)
        return;
    m_pickingAvatar = picking;
    Q_EMIT changed();
}

bool ProfileEdits::nameNotSaveable(const std::optional<PlayerProfile>& profile) const
{
    const QString name = trimmed(m_name);
    // Only the lower limit is tested, as saveName cuts a longer name. "  Al " trims to two
    // characters and is not saveable.
    if (characterCount(name) < shortestName)
        return true;
    // The comparison is exact, so a change of case alone can be saved.
    return profile && profile->username && *profile->username == name;
}

void ProfileEdits::saveName()
{
    const QString name = trimmed(m_name);
    if (name.isEmpty() || m_savingName)
        return;
    // Set before m_save runs, because the answer may come before that call returns; set
    // afterwards, the flag would stay true and block later saves.
    m_savingName = true;
    m_nameError.reset();
    m_nameSuggestions.clear();
    Q_EMIT changed();
    m_save({firstCharacters(name, longestName), std::nullopt, false},
        [self = QPointer(this)](const ProfileSaveResult& result) {
            if (!self)
                return;
            if (const auto* refused = std::get_if<ProfileRefused>(&result)) {
                self->m_nameError = refused->error;
                self->m_nameSuggestions = refused->suggestions;
            } else if (const auto* failed = std::get_if<ProfileFailed>(&result)) {
                self->m_nameError = failed->message;
            }
            // A saved name comes back with the player's profile.
            self->m_savingName = false;
            Q_EMIT self->changed();
        });
}

void ProfileEdits::fillName(const std::optional<PlayerProfile>& profile)
{
    // Even spaces alone are the user's.
    if (!m_name.isEmpty() || !profile)
        return;
    if (profile->username)
        setName(*profile->username);
    else if (profile->suggestion)
        setName(*profile->suggestion);
}

void ProfileEdits::pickAvatar(int avatar)
{
    m_avatarError.reset();
    setPickingAvatar(false);
    // While avatar 4 is being saved, picking 7 and then 9 leaves only 9 waiting: it goes out once
    // 4 is answered, and 7 is not sent.
    if (m_savingAvatar)
        m_waitingAvatar = avatar;
    else
        sendAvatar(avatar);
}

void ProfileEdits::sendAvatar(int avatar)
{
    m_savingAvatar = true;
    // The account shows the saved avatar, or keeps the old one after a failure.
    m_save({std::nullopt, avatar, false}, [self = QPointer(this)](const ProfileSaveResult& result) {
        if (!self)
            return;
        self->m_savingAvatar = false;
        // The slot is emptied before the next save starts, so a waiting pick is sent once and a
        // newer one can take its place. The answer just received is dropped, even an error,
        // because it concerns a pick already replaced.
        if (const std::optional<int> next = std::exchange(self->m_waitingAvatar, std::nullopt)) {
            self->sendAvatar(*next);
            return;
        }
        // A pick that did not hold says why.
        if (const auto* refused = std::get_if<ProfileRefused>(&result))
            self->m_avatarError = refused->error;
        else if (const auto* failed = std::get_if<ProfileFailed>(&result))
            self->m_avatarError = failed->message;
        else
            self->m_avatarError.reset();
        Q_EMIT self->changed();
    });
}

} // namespace nivola::windows
