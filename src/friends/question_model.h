#pragma once

#include "friends/layer.h"

#include <QObject>
#include <QString>

namespace nivola::friends {

// What the question snowman's bubble shows: a title, one line and two answers, and whether it is
// open and already answered. The first click on either answer is the only one that counts. GUI
// thread only.
class QuestionModel final : public QObject {
    Q_OBJECT
public:
    struct Texts {
        QString title;
        QString line;
        QString yes;
        QString no;
    };

    explicit QuestionModel(Texts texts, QObject* parent = nullptr);

    const Texts& texts() const { return m_texts; }
    bool shown() const { return m_shown; }
    void setShown(bool shown);
    // An answer was given; the buttons are dimmed and take no more.
    bool answering() const { return m_answering; }

    // The buttons' action: the first call passes its answer on, later ones do nothing.
    void answer(bool yes);

Q_SIGNALS:
    void changed();
    // The first answer: true for the first button, false for the second.
    void answered(bool yes);

private:
    Texts m_texts;
    bool m_shown = false;
    bool m_answering = false;
};

} // namespace nivola::friends
