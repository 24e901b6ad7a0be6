#pragma once

#include "friends/layer.h"
#include "friends/records.h"

#include <QCoroTask>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QAbstractButton;
class QGridLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace nivola::core {
class UsageEvents;
} // namespace nivola::core

namespace nivola::kit {
class Toast;
} // namespace nivola::kit

namespace nivola::network {
class Account;
} // namespace nivola::network

namespace nivola::friends {

class Friends;
class Outbox;
class TrainButton;

namespace tabParts {
class ErrorLine;
class FieldRow;
} // namespace tabParts

// The friends page of the main window. On the left the invite card; on the right the sign-in
// card while this computer may take an address of its own, the friend requests, the friends (or
// what the list will look like), the invitations nobody took up yet, the user's own computers
// and the trains on their way. It reads everything from the friends service and the account,
// keeps only the working state of its forms, and has the service sync every 10 s while it is on
// screen. Failures show in its window's toast. GUI thread.
class FriendsTab final : public QWidget {
    Q_OBJECT
public:
    static constexpr int leftWidth = 300;
    static constexpr qsizetype longestName = 30; // graphemes
    static constexpr int codeDigits = 6;
    static constexpr double emptyBoxAllowance = 88; // pt the empty box stays shorter than the left column

    struct Services {
        Friends& friends;
        Outbox& outbox;
        Account& account;
        Toast& toast;
        UsageEvents& events;
        // Closes every titled window of the program: the train is coming to the desktop.
        std::function<void()> closeTitledWindows;
        // The train's still picture for the invite card; a null picture draws nothing.
        std::function<QImage()> trainPicture;
    };

    explicit FriendsTab(Services services, QWidget* parent = nullptr);
    ~FriendsTab() override;

    // The actions of the page, as its buttons and fields call them.
    bool canInvite() const;
    void invite();
    void sendOwnCode(bool again);
    void confirmOwnCode();
    void useOtherEmail();
    void ownCodeChanged(const QString& code);
    void answerRequest(qint64 id, bool accept);
    void refresh();
    void sendTrain(const Friend& destination);
    void removeFriend(const Friend& person);
    void cancelInvitation(const Invited& invitation);
    void pickMac(const Friend& person);
    void startRename(const KeyMac& mac);
    void saveRename(const KeyMac& mac);
    void cancelRename();

    // The working state.
    bool inviting() const { return m_inviting; }
    bool inviteFailed() const { return m_inviteFailed; }
    const std::optional<QString>& note() const { return m_note; }
    // The requests whose answers wait for the server.
    const std::vector<qint64>& answering() const { return m_answering; }
    const std::optional<QString>& picking() const { return m_picking; }
    const std::optional<QString>& renaming() const { return m_renaming; }
    const std::optional<QString>& ownSentTo() const { return m_ownSentTo; }
    bool ownBusy() const { return m_ownBusy; }
    const std::optional<QString>& ownError() const { return m_ownError; }
    // The digits of the typed code.
    QString ownDigits() const;

    // What the page shows, for those who look at it.
    QLineEdit& nameField() const;
    QLineEdit& emailField() const;
    QLineEdit& ownNameField() const;
    QLineEdit& ownEmailField() const;
    QLineEdit& ownCodeField() const;
    QLineEdit* macNameField() const { return m_macNameField; }
    QWidget& nameRow() const { return *m_nameRow; }
    QAbstractButton& inviteButton() const;
    QAbstractButton& ownSendButton() const;
    QAbstractButton& ownConfirmButton() const;
    QAbstractButton& ownAgainButton() const { return *m_ownAgain; }
    QAbstractButton& ownOtherButton() const { return *m_ownOther; }
    QAbstractButton& refreshButton() const { return *m_refresh; }
    QWidget& signInCard() const { return *m_signIn; }
    QWidget* emailStep() const { return m_emailStep; }
    QWidget* codeStep() const { return m_codeStep; }
    QLabel& inviteNote() const { return *m_noteLabel; }
    QLabel& invitesLeftLabel() const { return *m_invitesLeft; }
    QLabel& friendsCount() const { return *m_count; }
    QLabel& emptyTitle() const { return *m_emptyTitle; }
    QWidget* emptyBox() const { return m_emptyBox; }
    QLabel* trainsLine() const { return m_trains; }
    QWidget* macsSection() const { return m_macsSection; }
    QMenu* macPicker() const { return m_picker; }
    // The cards of the requests, friends and own computers, and the rows of the invitations, in
    // the order shown.
    const std::vector<QWidget*>& requestCards() const { return m_requestCards; }
    const std::vector<QWidget*>& friendCards() const { return m_friendCards; }
    const std::vector<QWidget*>& invitationRows() const { return m_invitationRows; }
    const std::vector<QWidget*>& macRows() const { return m_macRows; }
    double pitchHeight() const { return m_pitchHeight; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeInviteCard();
    QWidget* makeSignInCard();
    QWidget* makeHeader();
    // Shows what the service and the account hold now.
    void follow();
    void followForms();
    void showRequests();
    void showFriends();
    void showInvitations();
    void showMacs();
    void showTrains();
    void fitEmptyBox();
    QWidget* friendCard(const Friend& person);
    QWidget* emptyFriends();
    QWidget* macRow(const KeyMac& mac, bool last);

    QCoro::Task<> inviteTask(QString email, QString name);
    QCoro::Task<> sendCodeTask(QString address, bool again);
    QCoro::Task<> confirmTask(QString digits, QString name);
    QCoro::Task<> answerTask(qint64 id, bool accept);
    QCoro::Task<> removeTask(QString id);
    QCoro::Task<> uninviteTask(qint64 id);
    QCoro::Task<> renameTask(QString id, QString name);

    Services m_services;

    // The forms' working state; the typed texts live in their fields.
    bool m_inviting = false;
    bool m_inviteFailed = false;
    std::optional<QString> m_note;
    std::optional<QString> m_picking;
    std::vector<qint64> m_answering;
    std::optional<QString> m_renaming;
    QString m_macName;
    std::optional<QString> m_ownSentTo;
    bool m_ownBusy = false;
    std::optional<QString> m_ownError;
    double m_pitchHeight = 0;

    // What was last shown of the lists, so an unchanged sync rebuilds nothing.
    std::optional<std::vector<FriendRequest>> m_shownRequests;
    std::optional<std::vector<Friend>> m_shownFriends;
    std::optional<std::vector<Invited>> m_shownInvited;
    std::optional<std::vector<KeyMac>> m_shownMacs;
    std::optional<QString> m_shownRenaming;

    QWidget* m_left = nullptr;
    QWidget* m_leftColumn = nullptr;
    tabParts::FieldRow* m_name = nullptr;
    QWidget* m_nameRow = nullptr;
    tabParts::FieldRow* m_email = nullptr;
    QLabel* m_noteLabel = nullptr;
    QLabel* m_invitesLeft = nullptr;
    TrainButton* m_invite = nullptr;

    QWidget* m_signIn = nullptr;
    QLabel* m_ownLead = nullptr;
    QWidget* m_emailStep = nullptr;
    QWidget* m_codeStep = nullptr;
    tabParts::FieldRow* m_ownName = nullptr;
    tabParts::FieldRow* m_ownEmail = nullptr;
    tabParts::FieldRow* m_ownCode = nullptr;
    tabParts::ErrorLine* m_ownErrorEmail = nullptr;
    tabParts::ErrorLine* m_ownErrorCode = nullptr;
    TrainButton* m_ownSend = nullptr;
    TrainButton* m_ownConfirm = nullptr;
    QAbstractButton* m_ownAgain = nullptr;
    QAbstractButton* m_ownOther = nullptr;

    QVBoxLayout* m_right = nullptr;
    QWidget* m_requests = nullptr;
    QWidget* m_header = nullptr;
    QLabel* m_count = nullptr;
    QAbstractButton* m_refresh = nullptr;
    QWidget* m_friendsBox = nullptr;
    QWidget* m_emptyBox = nullptr;
    QLabel* m_emptyTitle = nullptr;
    QWidget* m_invitations = nullptr;
    QWidget* m_macsSection = nullptr;
    QLineEdit* m_macNameField = nullptr;
    QWidget* m_trainsRow = nullptr;
    QLabel* m_trains = nullptr;
    QPointer<QMenu> m_picker;
    std::vector<QWidget*> m_requestCards;
    std::vector<QWidget*> m_friendCards;
    std::vector<QWidget*> m_invitationRows;
    std::vector<QWidget*> m_macRows;
};

} // namespace nivola::friends
