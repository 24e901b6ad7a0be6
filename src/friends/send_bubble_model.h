#pragma once

#include "friends/layer.h"
#include "friends/outbox.h"
#include "friends/records.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace nivola::core {
class UsageEvents;
} // namespace nivola::core

namespace nivola::platform {
class Defaults;
} // namespace nivola::platform

namespace nivola::friends {

// What the send bubble above the waiting train walks the user through: their friend name (only
// while they have none), a note, the destination and the snowman or tree to put on the train.
// It does no network and no desktop work itself: its owner fills in the hooks that do. The model
// never closes the bubble; its owner does. GUI thread only.
class SendBubbleModel final : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype longestName = Received::longestName; // graphemes
    static constexpr qsizetype longestNote = Received::longestNote; // graphemes
    static constexpr qint64 longExplanations = 3; // sends that show how trains travel

    struct Step {
        // In the order the bubble knows them.
        enum class Kind { failed, name, note, who, cargo, sending, done };
        Kind kind = Kind::note;
        QString message; // of a failed send
        bool operator==(const Step&) const = default;
    };

    // The thing chosen on its card before the bubble opened, by its outbox id.
    struct Picked {
        enum class Kind { tree, snowman };
        Kind kind = Kind::snowman;
        qint64 id = 0;
        bool operator==(const Picked&) const = default;
    };

    // Each may stay empty, which counts as success. The two tasks throw the error to show.
    struct Hooks {
        std::function<QCoro::Task<>(Friend to, Cargo cargo)> send;
        std::function<QCoro::Task<>(QString name)> saveName;
        std::function<void()> cancel;
    };

    struct Services {
        Defaults& defaults; // "trainsExplained"
        UsageEvents& events; // a failed send is reported
    };

    // `destinations`: where the train may go; `chosen`: the destination picked before the train
    // came; `askName`: the user has no friend name yet.
    SendBubbleModel(const Services& services, std::vector<Friend> destinations, std::optional<Friend> chosen,
        bool askName, QObject* parent = nullptr);
    ~SendBubbleModel() override;

    const Step& step() const { return m_step; }
    const QString& name() const { return m_name; }
    void setName(const QString& name);
    const std::optional<QString>& nameError() const { return m_nameError; }
    bool savingName() const { return m_savingName; }
    const QString& note() const { return m_note; }
    void setNote(const QString& note);
    const std::optional<Friend>& destination() const { return m_destination; }
    void setDestination(const std::optional<Friend>& destination);
    const std::vector<Outbox::Tree>& trees() const { return m_trees; }
    void setTrees(const std::vector<Outbox::Tree>& trees);
    const std::vector<Outbox::Snowman>& snowmen() const { return m_snowmen; }
    void setSnowmen(const std::vector<Outbox::Snowman>& snowmen);
    bool shown() const { return m_shown; }
    void setShown(bool shown);
    const std::optional<Picked>& picked() const { return m_picked; }
    void setPicked(const std::optional<Picked>& picked) { m_picked = picked; }
    // Whether the confirmation explains how trains travel.
    bool explains() const { return m_explains; }
    const std::vector<Friend>& friends() const { return m_friends; }
    // The thing the last send carries, by its outbox id; none for a note alone.
    const std::optional<Picked>& loading() const { return m_loading; }

    Hooks hooks;

    // Saves the typed name, trimmed and cut; nothing for an empty name or while one is saved.
    void submitName();
    // The note to send: trimmed and cut; none when only space is left.
    std::optional<QString> trimmedNote() const;
    // Leaves the note step: on to the thing to send, or to the destinations first.
    void noteDone();
    // With a destination known: sends what was picked on its card if it still stands, else
    // asks for a thing.
    void proceed();
    // Sends the note with `tree` or `snowman`; back to the destinations without one, nothing
    // when there is nothing to carry.
    void send(const std::optional<Outbox::Tree>& tree, const std::optional<Outbox::Snowman>& snowman);

Q_SIGNALS:
    // Any field the bubble shows changed.
    void changed();
    void stepChanged();
    void shownChanged();

private:
    void setStep(Step step);
    void saved(const std::optional<QString>& failure);
    void sent(const Cargo& cargo, const std::optional<QString>& failure);

    Services m_services;
    Step m_step;
    QString m_name;
    std::optional<QString> m_nameError;
    bool m_savingName = false;
    QString m_note;
    std::optional<Friend> m_destination;
    std::vector<Outbox::Tree> m_trees;
    std::vector<Outbox::Snowman> m_snowmen;
    bool m_shown = false;
    std::optional<Picked> m_picked;
    std::optional<Picked> m_loading;
    bool m_explains = true;
    std::vector<Friend> m_friends;
};

// `text` cut to its first `count` grapheme clusters.
QString firstGraphemes(const QString& text, qsizetype count);

} // namespace nivola::friends
