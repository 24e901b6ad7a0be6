#pragma once

#include "kit/animation_ticker.h"
#include "kit/spring.h"
#include "windows/layer.h"

#include <QAbstractButton>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QGraphicsOpacityEffect;
class QLabel;

namespace nivola::core {
class UsageEvents;
} // namespace nivola::core

namespace nivola::platform {
class Clock;
} // namespace nivola::platform

namespace nivola::windows {

class DockAccess;
class MainWindowShell;

// The common questions, each a row that opens in place to show its answer; one row is open at
// a time, its answer fading in as its chevron turns over. The dock answer follows whether the dock can be read, the
// update answer offers the newest download, and a last "Something else" row, when its caller gives one, shows the
// caller's own content.
class HelpQuestions final : public QWidget {
    Q_OBJECT
public:
    using Other = std::function<QWidget*()>;

    // `from` names where the list is shown in its reports; `open` is the row open at first.
    HelpQuestions(const QString& from, const std::optional<QString>& open, const Other& other, DockAccess& dock,
        UsageEvents& events, MainWindowShell& shell, Clock& clock, QWidget* parent = nullptr);

    std::optional<QString> open() const { return m_open; }
    // The ids of the rows, top to bottom.
    std::vector<QString> ids() const;
    QAbstractButton* header(const QString& id) const;
    QWidget* content(const QString& id) const;
    // The dock answer's line once the dock can be read, and the download button (null when the
    // build names no web site).
    QLabel* dockAllowedLine() const { return m_dockAllowed; }
    QAbstractButton* downloadButton() const { return m_download; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Row {
        QString id;
        QAbstractButton* header;
        QWidget* content;
        QGraphicsOpacityEffect* fade;
        Spring openness; // 0 closed, 1 open
    };

    void addRow(const QString& id, const QString& title, QWidget* content);
    QWidget* answer(const QString& text, QWidget* action);
    void toggle(const QString& id);
    void follow();
    void showOpenness(const Row& row);

    QString m_from;
    std::optional<QString> m_open;
    DockAccess& m_dock;
    UsageEvents& m_events;
    MainWindowShell& m_shell;
    std::vector<Row> m_rows;
    QLabel* m_dockAllowed = nullptr;
    QAbstractButton* m_download = nullptr;
    AnimationTicker m_ticker;
};

} // namespace nivola::windows
