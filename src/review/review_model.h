#pragma once

#include "review/layer.h"

#include <QObject>
#include <QString>
#include <optional>

namespace nivola::core {
class UsageEvents;
} // namespace nivola::core

namespace nivola::network {
class ServerAPI;
} // namespace nivola::network

namespace nivola::platform {
class Clock;
class Defaults;
} // namespace nivola::platform

namespace nivola::review {

// What the review snowman's bubble shows and does: the stars picked, the user's words, the
// consent to show them with a first name, and the send to the web API ("api/review") with its
// steps. It asks its snowman to hop or to leave. GUI thread only.
class ReviewModel final : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype longestText = 2000; // characters (graphemes) of the words
    static constexpr qsizetype longestFirstName = 40;
    static constexpr double thanksTime = 3.5; // s from the thanks to the walk out
    static constexpr int manyStars = 4; // from here on the words may be shown with the first name
    static constexpr char doneKey[] = "reviewDone"; // in the defaults, once a review was sent

    struct Step {
        enum class Kind { asking, sending, thanks, failed };
        Kind kind = Kind::asking;
        QString message; // of a failed step: the error as the user reads it
        bool operator==(const Step&) const = default;
    };

    struct Services {
        ServerAPI& api;
        Defaults& defaults; // "reviewDone" once a review was sent
        UsageEvents& events;
        Clock& clock; // the pause after the thanks
        QString version; // of the program now running
    };

    // `name`: the name the user goes by; its first word is the first name offered.
    ReviewModel(Services services, QString reason, const std::optional<QString>& name, QObject* parent = nullptr);

    bool shown() const { return m_shown; }
    void setShown(bool shown);
    const Step& step() const { return m_step; }
    int stars() const { return m_stars; }
    const QString& text() const { return m_text; }
    // Keeps the first 2000 characters.
    void setText(const QString& text);
    bool consent() const { return m_consent; }
    const QString& firstName() const { return m_firstName; }
    // Keeps the first 40 characters.
    void setFirstName(const QString& name);
    const QString& reason() const { return m_reason; }

    // The bubble's actions.
    void pick(int stars);
    void toggleConsent();
    void notNow();
    void send();
    bool canSend() const;

    // The first `count` characters of `text`, never splitting one a reader sees as one.
    static QString firstCharacters(const QString& text, qsizetype count);

Q_SIGNALS:
    // Anything the bubble shows changed.
    void changed();
    // The snowman should walk out, or hop for joy.
    void leaveAsked();
    void hopAsked();

private:
    void setStep(Step step);
    void sent(bool hasText, bool consent);
    void failed(const QString& message);

    Services m_services;
    bool m_shown = false;
    Step m_step;
    int m_stars = 0;
    QString m_text;
    bool m_consent = false;
    QString m_firstName;
    QString m_reason;
};

} // namespace nivola::review
