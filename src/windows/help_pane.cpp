/*
 * Builds the help pane in one pass: a list of common questions above a row whose button quits the
 * program through the window's shell. The constructor takes what both need from the settings tab's
 * services. After that the list runs itself, and the button's signal goes straight to the shell.
 */
#include "windows/help_pane.h"

#include "core/language_choice.h"
#include "kit/kit_colours.h"
#include "texts/strings.h"
#include "windows/help_questions.h"
#include "windows/layer.h"
#include "windows/main_window_shell.h"
#include "windows/message_form.h"
#include "windows/pane_row.h"
#include "windows/settings_tab.h"
#include "windows/small_button.h"
#include "windows/window_services.h"

#include <QBoxLayout>

namespace nivola::windows {

using namespace Qt::StringLiterals;

namespace {

constexpr int questionsTop = 12;
constexpr double quitFill = 0.1;

} // namespace

HelpPane::HelpPane(SettingsTab& tab, QWidget* parent)
    : QWidget(parent)
{
    const Strings::Settings& text = strings(currentLanguage()).settings;
    WindowServices& services = tab.services();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    HelpQuestions::Other form;
    // Without a message service `form` stays an empty function, which is how HelpQuestions knows
    // to leave out its last row.
    if (services.messages) {
        // The captured references need only outlast this constructor: HelpQuestions calls the
        // function once while it is being built and keeps no copy.
        form = [&tab, &services, &text] {
            return new MessageForm(u"help"_s, {text.helpLabel, text.helpPlaceholder, text.send, text.helpSent},
                tab.state().helpDraft, *services.messages, services.events);
        };
    }
    m_questions = new HelpQuestions(u"settings"_s, std::nullopt, form, *tab.environment().dock, services.events,
        services.shell, services.clock, this);
    auto* list = new PaneRow(std::vector<QWidget*>{m_questions}, false, this);
    list->hugContent(questionsTop);
    column->addWidget(list);

    m_quit = new SmallButton(text.quit, withOpacity(Qt::white, quitFill), Qt::white, this);
    MainWindowShell* shell = &services.shell;
    connect(m_quit, &QAbstractButton::clicked, this, [shell] { shell->quit(); });
    column->addWidget(new PaneRow(new RowLabel(text.quitNivola, text.quitDetail), m_quit, true, this));
}

} // namespace nivola::windows
