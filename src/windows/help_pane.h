#pragma once

#include "windows/layer.h"

#include <QWidget>

class QAbstractButton;

namespace nivola::windows {

class HelpQuestions;
class SettingsTab;

// The help settings: the common questions and a row that quits the program.
class HelpPane final : public QWidget {
    Q_OBJECT
public:
    explicit HelpPane(SettingsTab& tab, QWidget* parent = nullptr);

    HelpQuestions* questions() const { return m_questions; }
    QAbstractButton* quitButton() const { return m_quit; }

private:
    HelpQuestions* m_questions;
    QAbstractButton* m_quit;
};

} // namespace nivola::windows
