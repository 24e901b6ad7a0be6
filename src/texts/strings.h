#pragma once

#include "texts/layer.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace nivola::texts {

// Every interface text of one language, in groups. A field is a plain text unless its type says
// otherwise: a list, a dictionary from an identifier of another part of the program to its name,
// or a rule that forms a text from numbers or names, with the language's own word order and
// plural forms. Numbers come out in plain ASCII digits; names go in unchanged.
//
// The plain texts, lists and dictionaries come from the language's data file; the rules are code
// (english_rules.cpp). The field list that ties the two together is string_fields.h: a field added
// here goes there too, and into every data file.
struct Strings {
    using List = QStringList;
    using Dictionary = QMap<QString, QString>;
    using NumberRule = QString (*)(int);
    using NumberPairRule = QString (*)(int, int);
    using TextRule = QString (*)(const QString&);
    using TextPairRule = QString (*)(const QString&, const QString&);

    // The first-run pages, the effect pitches and the lines that invite the user to try each one.
    struct Onboarding {
        QString languageTitle, languageNote, welcomeTitle, welcomeLine, wallpapersTitle, wallpapersLine, wallpapersNote,
            dressTitle, dressLine, trainTitle, trainLine, yetiTitle, yetiLine, santaTitle, santaLine, doneTitle,
            doneLine, doneNote, back, next, showMe, okGotIt;
        QString clock; // a weekday and time, shown in the pictured menu bar
        QString snowPitch, rainPitch, sakuraPitch, leavesPitch, firefliesPitch, starfallPitch;
        QString snowTry, rainTry, sakuraTry, leavesTry, firefliesTry, starfallTry;
        NumberPairRule step = nullptr; // the current step, the number of steps
        TextRule onScreen = nullptr; // the sentence that follows "it's on your screen"
    };

    // The main window's tabs, the effects tab and the wallpapers tab.
    struct Home {
        QString effects, wallpapers, howTo, changelog;
        QString newLabel, improvedLabel, fixedLabel; // the changelog's kinds of change
        TextRule wishFrom = nullptr; // who wished for a change
        QString settings, snow, heavySnow, pickAnEffect, pickAnEffectLine, turnOff, turnOn, turnOffEffects, on;
        QString dockTitle, dockLine, allow; // the Dock-access prompt
        QString wallpapersTitle;
        TextRule wallpapersTitleOn = nullptr; // a screen's name
        QString wallpaperScreens, wallpaperScreensHelp, allScreens, wallpaperSet, wallpaperFailed, wallpaperDownloading;
        QString rain, rainbow, autumn, lake, fireflies, christmas, santa, stars; // wallpaper names
        TextRule withWeather = nullptr; // an effect's name
        QString dayAndNight, winter, spring, skating, cottages; // wallpaper names
        QString dayAndNightHelp, changesWithTheDay;
        TextPairRule dayOn = nullptr; // the next time of day's name, the time it comes
        QString orPickATime, followWeather, followWeatherHelp;
        Dictionary times; // by time of day: dayPartKeys
        QString resolution, resolutionHelp;
        Dictionary resolutions; // by resolution choice: resolutionKeys
    };

    // The how-to guide.
    struct HowTo {
        QString findTheMenu, findTheMenuLine, buildASnowman, buildASnowmanLine, throwASnowball, throwASnowballLine,
            saveYourSnowman, saveYourSnowmanLine, openSantasGift, openSantasGiftLine, growATree, growATreeLine,
            clearTheSnow, clearTheSnowLine, matchTheWeather, matchTheWeatherLine, keepItBehind, keepItBehindLine,
            justSnowNo, justSnowNoLine, saveYourBattery, saveYourBatteryLine, letSnowLand, letSnowLandLine,
            chooseYourScreens, chooseYourScreensLine;
        QString startHere, playInThe, playNote, makeItYours; // section titles and the note under play
        QString menuBarFull; // shown when a full menu bar hides the icon
        QString showMe;
    };

    // The settings window: panes, switches with their detail lines, the wish and help forms,
    // updates and the trust pane.
    struct Settings {
        QString preferences, screens, account, makeAWish, help;
        QString screensDetail, wishDetail, helpDetail, settings;
        QString yourWish, wishPlaceholder, sendMyWish, wishSent;
        QString snowballs, snowballsDetail, openAtLogin, openAtLoginDetail;
        QString openAtLoginApprove, openAtLoginMove; // the two launch-at-login problems
        QString matchMyWeather, matchMyWeatherDetail, weatherAttribution, dataSources, matchSeason, matchSeasonDetail,
            behindWindows, behindWindowsDetail, thingsBehindWindows, thingsBehindWindowsDetail, acrossScreens,
            acrossScreensDetail, keepClear, keepClearDetail, deeperSnow, deeperSnowDetail, shakeSnowOff,
            shakeSnowOffDetail, ploughTheDock, ploughTheDockDetail, ploughSnowmen, ploughSnowmenDetail, visitors,
            visitorsDetail;
        QString visitorSanta, visitorSnowmen, visitorElves, visitorYeti, visitorPlough, visitorTrain;
        QString oftenVisits, oftenVisitsDetail, pauseOnBattery, pauseOnBatteryDetail, smoothMotion, smoothMotionDetail;
        QString smoothMotionWarning, smoothMotionWarningDetail, smoothMotionTurnOn; // the 120 fps question
        QString pauseWhileGaming, pauseWhileGamingDetail, marketingEmails;
        QString main, makeMain; // the main-screen mark and button
        QString email, notKnownYet;
        QString helpLabel, helpPlaceholder, send, helpSent, addScreenshots, screenshotsHint;
        TextRule screenshotTooBig = nullptr; // the screenshot's file name
        QString screenshotsFull, quitNivola, quitDetail, quit;
        QString restartToUpdate, downloadingUpdate, checkForUpdates, upToDate, sending;
        TextRule version = nullptr; // the program's version
        QString trust, trustDetail, staysOnYourMac, staysOnYourMacDetail, whatTheAppTellsUs, whatTheAppTellsUsDetail,
            trustWeatherDetail, friendsTrust, friendsTrustDetail, messagesTrust, messagesTrustDetail, readPrivacy;
        QString checking, contactSupport; // the update button's check and its way out of a revoked update
    };

    // The status-bar menu. A field ending in Checked is the item's text while it is the chosen one.
    struct Menu {
        QString snowChecked, snow, heavySnowChecked, heavySnow;
        QString sendSnowplough, sendNow, howOften, whenSnowIsDeep;
        NumberRule everyMinutes = nullptr; // minutes
        QString everyHour, everyTwoHours, onlyWhenSent;
        QString sendSnowmen, sendYeti, sendElves, sendSanta;
        QString sendTrain; // sends a gift to a friend by train
        QString trainVisit; // calls the train for a visit
        QString showWhatsNew, otherWeather;
        QString wind, noWind, breezeLeft, strongWindLeft, breezeRight, strongWindRight, changingWind;
        QString matchMyWeatherChecked, matchMyWeather, randomWeatherChecked, randomWeather, matchSeasonChecked,
            matchSeason, off;
        QString outsideUnreachable; // under "Match my weather" while the weather outside cannot be asked
        QString openNivola; // opens the main window
        QString quitNivola;
        TextRule otherWeatherChecked = nullptr; // the chosen weather's name
    };

    // The effects' names and one-line descriptions.
    struct Weather {
        QString snow, rain, thunderstorm, sakura, leaves, fireflies, starfall;
        QString snowDetail, rainDetail, sakuraDetail, leavesDetail, firefliesDetail, starfallDetail;
    };

    // The what's-new cards (a title and a line each) and the Christmas bubbles.
    struct News {
        QString rainbowTitle, rainbowLine, dockStrikeTitle, dockStrikeLine, followWeatherTitle, followWeatherLine,
            wideTitle, wideLine, lightsEndsTitle, lightsEndsLine, turnTitle, turnLine, portugueseTitle, portugueseLine,
            italianTitle, italianLine, turkishTitle, turkishLine, dutchTitle, dutchLine, polishTitle, polishLine,
            papersTitle, papersLine, saverTitle, saverLine, sendFriendTitle, sendFriendLine, gamingTitle, gamingLine,
            deeperTitle, deeperLine, elvesTitle, elvesLine, yetiHitTitle, yetiHitLine, campfireTitle, campfireLine,
            wearTitle, wearLine, lakeTitle, lakeLine, resolutionTitle, resolutionLine, ukrainianTitle, ukrainianLine,
            chineseTitle, chineseLine, dockMoveTitle, dockMoveLine, gameTitle, gameLine, agesTitle, agesLine, playTitle,
            playLine, foldersTitle, foldersLine, newPapersTitle, newPapersLine, newTrimsTitle, newTrimsLine,
            saverDesktopTitle, saverDesktopLine, dressTitle, dressLine, itemGiftTitle, itemGiftLine, keepLookTitle,
            keepLookLine, dayAndNight, dayAndNightLine, newPaintings, newPaintingsLine, snowOnWidgets,
            snowOnWidgetsLine, newShootingStars, newShootingStarsLine, lookOutside, lookOutsideLine, justSnowIf,
            justSnowIfLine, easyOnYour, easyOnYourLine, growYourOwn, growYourOwnLine, nowYoureIn, nowYoureInLine,
            itsInYour, itsInYourLine, buildASnowman, buildASnowmanLine, santaStopsBy, santaStopsByLine, theSnowplough,
            theSnowploughLine, snowmenFightNow, snowmenFightNowLine, bewareTheYeti, bewareTheYetiLine, theyStay,
            theyStayLine;
        QString merryChristmas, ask, refused, yes, no;
        QString menuMatchChecked, menuOff, switchSnowballs, switchPauseOnBattery; // labels of menu items and switches
        QString merryChristmasDone, next, menuAddTree, menuSendSnowmen, menuSendYeti;
        QString windTitle, windLine, santaMore, santaMoreLine, languages, languagesLine;
        QString teaser, okay; // a teaser bubble and its button
        QString inviteFriend, inviteFriendLine, sendByTrain, sendByTrainLine, lettersToo, lettersTooLine;
        QString merryLine, thanksElf;
        QString lovedOnes, lovedOnesLine, seasonNews, seasonNewsLine, moreVisitors, moreVisitorsLine, macTrains,
            macTrainsLine, nothingToHide, nothingToHideLine, deckTitle, deckLine, yoursTitle, yoursLine, outOfWayTitle,
            outOfWayLine, treesMovedTitle, treesMovedLine;
    };

    // The Christmas tree card: toppers, trims, sizes, quips and the tree limit.
    struct Tree {
        QString threesPlenty, stillThree; // the tree-limit quips
        QString star, snowflake, bow, bell, heart, spire; // toppers
        QString baubles, lights, garland, candyCanes, bells, gingerbread, bows, stars; // trims
        QString angel, moon, santaHat, bird; // toppers
        QString snowflakes, icicles, pinecones, hearts, goldBows, silverBows, presents, mittens, stockings,
            snowmen; // trims
        QString bonsai, shrub, tree, bigTree, tooBig, callSomeone; // sizes
        QString quipProblem, quipNobody, quipResponsibly, quipStop;
        QString howTall, onTop, hangingOffIt; // the card's section titles
        QString surpriseMe, chopItDown, limitTitle, limitLine;
    };

    // Santa's gift.
    struct Gift {
        QString hoHoHo, thanksSanta, jingleOn, sleighOn, wishTag;
    };

    // Small labels of the Accessibility guide and the menu-bar pointer.
    struct Helpers {
        QString dockSnowLabel, dragMe, pointer;
    };

    // The self-updater's messages.
    struct Updates {
        QString notInApplications, offline, downloadFailed, installFailed, revoked, download;
        QString packaged; // a system package owns the program
    };

    // The server client's general failures.
    struct Errors {
        QString offline, generic;
        QString noServer; // a build that names no server: what needs one is not offered by it
    };

    // Friends, invitations, the send bubble, the train, the user's own Macs and the sign-in of this
    // Mac with an e-mail address and a code.
    struct Friends {
        QString tab, title, lead, refresh, loading, yourName, namePlaceholder, nameDetail, save, saving, nameSaved,
            nameFirst;
        QString inviteTitle, inviteLine, invite, inviting, invitedEmail, invitedInApp;
        NumberRule invitesLeft = nullptr; // invitations left today
        QString requestsTitle;
        TextRule wantsToBeFriends = nullptr; // the asker's name
        QString accept, decline, friendsTitle, noFriendsYet, online, offline, sendTrain, remove;
        NumberRule waitingTrains = nullptr; // trains on their way to this Mac
        TextRule sendTo = nullptr; // a friend's name
        QString leavesYourMac, pickSomething, nothingStanding, snowman, noteTitle, notePlaceholder, cancel, send,
            sending, sent, requestTitle;
        TextRule requestLine = nullptr; // the asker's name
        QString yes, no;
        TextRule fromName = nullptr; // the sender's name
        QString bubbleTitle, askName, askNote, next, skipNote, askWho;
        TextRule askCargo = nullptr; // the receiver's name
        QString askCargoHint, noGiftJustNote, nothingThisTime, justTheNote, nothingAtAll;
        TextRule allAboard = nullptr; // the receiver's name
        TextRule allAboardShort = nullptr; // the receiver's name
        QString tryAgain, noFriendsForTrain, snowFirst, trainBusy, sendToFriend, invitedWaiting, cancelInvite;
        QString macsTitle, macsLine, thisMac, rename; // the user's own Macs
        QString ownTitle, ownLine;
        QString ownEmail; // the example address in the empty e-mail field
        QString ownSend, ownSending;
        TextRule ownSent = nullptr; // the address the code went to
        QString ownCode, ownConfirm, ownConfirming, ownOther, ownDone, ownHow, ownAgain, ownCheckSpam;
        QString familyInfo, macsOwnInfo, emptyLine, stepInvite, stepYes;
    };

    // The decoration picker.
    struct Decor {
        QString button, title, line;
        NumberPairRule count = nullptr; // decorations up, the limit
        QString full, takeAllDown, takeDown, tree, treeLine;
        Dictionary names; // by decoration kind: decorationKeys
    };

    // The snowman card.
    struct Snowman {
        List quips; // any one of them heads the card
        QString hat, face, body, clothes; // the card's tabs
        QString startOver;
        Dictionary names; // by hat, face, held thing and outfit: snowmanItemKeys
    };

    // The screen-saver tab.
    struct Saver {
        QString tab, title, line, tryIt, useIt, useItLine, startAfter;
        NumberRule minutes = nullptr; // minutes
        QString macFirst, shuffle, shuffleLine, openSettings, yourDesktop, yourDesktopLine, snow, snowLine;
    };

    // The folder-icons tab.
    struct Folders {
        QString tab, title, line, own, ownLine, pickFolders, pickPicture, use;
        NumberRule done = nullptr; // folders just dressed up
        QString failed, yours, putBack, putAllBack, dropHere;
    };

    // The review snowman's questions.
    struct Review {
        QString title, ask, whatWrong, wrongPlaceholder, glad, gladPlaceholder;
        QString showIt; // consent to show the review with the first name on the program's web site
        QString firstName, send, sending, notNow, tryAgain, thanks, thanksFix;
        NumberRule stars = nullptr; // a number of stars
    };

    // The strategy game and online play. The name rules take the other player's name.
    struct Game {
        QString playGame, againstComputer, againstFriend, randomPlayer, showGame, evolve, special;
        List ages; // the game's ages 0 to 4
        NumberRule youReached = nullptr; // an age 0 to 4; empty for 0, the starting age
        NumberRule krampusReached = nullptr; // an age 0 to 4; empty for 0
        QString melting, won, wonLine, lost, lostLine, playAgain, close, sell;
        QString normal, harder, impossible; // the difficulty levels
        List turrets; // the three turret kinds, in order
        List turretNotes; // one note per turret kind
        TextRule waiting = nullptr;
        QString cancel;
        TextRule noAnswer = nullptr;
        TextRule cantPlay = nullptr;
        TextRule notOnline = nullptr;
        TextRule invited = nullptr;
        QString play, notNow;
        TextRule left = nullptr;
        TextRule friendWon = nullptr;
        TextRule beat = nullptr;
        QString friendLostLine, noFriends, searching;
        TextRule found = nullptr;
    };

    Onboarding onboarding;
    Home home;
    HowTo howTo;
    Settings settings;
    Menu menu;
    Weather weather;
    News news;
    Tree tree;
    Gift gift;
    Helpers helpers;
    Updates updates;
    Errors errors;
    Friends friends;
    Decor decor;
    Snowman snowman;
    Saver saver;
    Folders folders;
    Review review;
    Game game;
};

} // namespace nivola::texts
