#pragma once

#include "core/has_battery.h"
#include "windows/layer.h"

#include <QWidget>
#include <optional>
#include <vector>

class QLabel;

namespace nivola::kit {
class QuietButton;
} // namespace nivola::kit

namespace nivola::windows {

class MainWindowShell;
struct WindowServices;

// The guide: three sections of short guides, each a row with a coloured icon, a title and a
// line. The guides reached through the tray icon offer "Show me", which points at the icon;
// when the icon cannot be found, the guide whose button was pressed says why, until a later
// "Show me" finds it. The page keeps nothing but that.
class HowToTab final : public QWidget {
    Q_OBJECT
public:
    static constexpr int sectionCount = 3;

    // `battery`: the computer runs on a battery, which brings the battery guide.
    HowToTab(WindowServices& services, QWidget* parent = nullptr, bool battery = hasBattery());

    // The titles of a section's guides, in order.
    QStringList titles(int section) const;
    // The dividers between a section's guides.
    int dividers(int section) const;
    // The "Show me" buttons, in the order of the guides.
    std::vector<QuietButton*> showMeButtons() const;
    // The warning under the guide titled `title`; nothing for a guide without "Show me".
    QLabel* warning(const QString& title) const;

private:
    struct Row {
        QString title;
        QuietButton* showMe = nullptr;
        QLabel* warning = nullptr;
    };
    struct Section {
        std::vector<Row> rows;
        int dividers = 0;
    };
    struct Guide;

    QWidget* section(const QString& title, const QString& note, const std::vector<Guide>& guides);
    QWidget* row(const Guide& guide, Section& into);
    void showMe(const QString& title);
    void follow();

    MainWindowShell& m_shell;
    std::vector<Section> m_sections;
    // The guide whose "Show me" last failed to find the icon.
    std::optional<QString> m_lost;
};

} // namespace nivola::windows
