#pragma once

#include "texts/language.h"
#include "texts/layer.h"

#include <QLatin1StringView>
#include <QString>
#include <QtGlobal>

namespace nivola::texts {

// The texts of the player screens: the first online match panel, the name field and avatar grid,
// the leaderboard tab, the account pane, the match chat and the game's cards after an online
// match. A table of its own beside Strings, read from the "player" group of each language's data
// file; its rules are code. The field list is forEachPlayerField below.
struct PlayerStrings {
    using CountRule = QString (*)(qint64 count);
    using RecordRule = QString (*)(qint64 wins, qint64 losses, qint64 draws);
    // The name goes in character for character: no trimming, quoting or escaping.
    using NameRule = QString (*)(const QString& name);

    QString profile, firstTitle, firstLine, username, usernameDetail, usernamePlaceholder, avatar, avatarDetail,
        pickAvatar, change, letsPlay, saving, tryThese, hiddenTitle, hiddenDetail, noneHidden, muted, blocked, undo;
    CountRule points = nullptr; // grouped in thousands in English
    RecordRule record = nullptr;
    QString leaderboard, leaderboardLine, rank, player, pointsColumn, wins, you, emptyBoard, howPoints, tryAgain,
        trying, pickNameFirst, pickName, chat, say;
    NameRule wantsChat = nullptr;
    QString accept, ignore, block, mute;
    NameRule mutedLine = nullptr;
    QString chatOff, waitingAccept;
    NameRule blockedTitle = nullptr;
    QString noPoints;
    CountRule pointsWon = nullptr; // the points gained
    CountRule pointsLost = nullptr; // the points lost, as a positive count
    QString chatHello;
    CountRule needMore = nullptr; // the points still missing
    QString newAvatars, newBadge;
};

// The player texts of `language`, built once on first use (thread-safe) and never changed. A text
// a language's file lacks reads in English.
const PlayerStrings& playerStrings(Language language);

// Every field of PlayerStrings, in declaration order, under its key "player.field"; `visit` is
// called as visit(key, text) for a text and visit(key, rule) for a rule.
template <typename Table, typename Visit>
void forEachPlayerField(Table& table, Visit&& visit)
{
#define NIVOLA_PLAYER_FIELD(field) visit(QLatin1StringView("player." #field), table.field)

    NIVOLA_PLAYER_FIELD(profile);
    NIVOLA_PLAYER_FIELD(firstTitle);
    NIVOLA_PLAYER_FIELD(firstLine);
    NIVOLA_PLAYER_FIELD(username);
    NIVOLA_PLAYER_FIELD(usernameDetail);
    NIVOLA_PLAYER_FIELD(usernamePlaceholder);
    NIVOLA_PLAYER_FIELD(avatar);
    NIVOLA_PLAYER_FIELD(avatarDetail);
    NIVOLA_PLAYER_FIELD(pickAvatar);
    NIVOLA_PLAYER_FIELD(change);
    NIVOLA_PLAYER_FIELD(letsPlay);
    NIVOLA_PLAYER_FIELD(saving);
    NIVOLA_PLAYER_FIELD(tryThese);
    NIVOLA_PLAYER_FIELD(hiddenTitle);
    NIVOLA_PLAYER_FIELD(hiddenDetail);
    NIVOLA_PLAYER_FIELD(noneHidden);
    NIVOLA_PLAYER_FIELD(muted);
    NIVOLA_PLAYER_FIELD(blocked);
    NIVOLA_PLAYER_FIELD(undo);
    NIVOLA_PLAYER_FIELD(points);
    NIVOLA_PLAYER_FIELD(record);
    NIVOLA_PLAYER_FIELD(leaderboard);
    NIVOLA_PLAYER_FIELD(leaderboardLine);
    NIVOLA_PLAYER_FIELD(rank);
    NIVOLA_PLAYER_FIELD(player);
    NIVOLA_PLAYER_FIELD(pointsColumn);
    NIVOLA_PLAYER_FIELD(wins);
    NIVOLA_PLAYER_FIELD(you);
    NIVOLA_PLAYER_FIELD(emptyBoard);
    NIVOLA_PLAYER_FIELD(howPoints);
    NIVOLA_PLAYER_FIELD(tryAgain);
    NIVOLA_PLAYER_FIELD(trying);
    NIVOLA_PLAYER_FIELD(pickNameFirst);
    NIVOLA_PLAYER_FIELD(pickName);
    NIVOLA_PLAYER_FIELD(chat);
    NIVOLA_PLAYER_FIELD(say);
    NIVOLA_PLAYER_FIELD(wantsChat);
    NIVOLA_PLAYER_FIELD(accept);
    NIVOLA_PLAYER_FIELD(ignore);
    NIVOLA_PLAYER_FIELD(block);
    NIVOLA_PLAYER_FIELD(mute);
    NIVOLA_PLAYER_FIELD(mutedLine);
    NIVOLA_PLAYER_FIELD(chatOff);
    NIVOLA_PLAYER_FIELD(waitingAccept);
    NIVOLA_PLAYER_FIELD(blockedTitle);
    NIVOLA_PLAYER_FIELD(noPoints);
    NIVOLA_PLAYER_FIELD(pointsWon);
    NIVOLA_PLAYER_FIELD(pointsLost);
    NIVOLA_PLAYER_FIELD(chatHello);
    NIVOLA_PLAYER_FIELD(needMore);
    NIVOLA_PLAYER_FIELD(newAvatars);
    NIVOLA_PLAYER_FIELD(newBadge);

#undef NIVOLA_PLAYER_FIELD
}

} // namespace nivola::texts
