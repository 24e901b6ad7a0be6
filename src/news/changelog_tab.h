#pragma once

#include "news/changelog.h"
#include "news/layer.h"

#include <QWidget>
#include <vector>

namespace nivola::news {

class ChangelogCard;

// The main window's changelog page: one card per released version, newest first, in the
// interface language, scrolling up and down. It stores and marks nothing. GUI thread.
class ChangelogTab final : public QWidget {
    Q_OBJECT
public:
    static constexpr int cardSpacing = 22;
    static constexpr int margin = 24; // on every side
    static constexpr int bottomExtra = 18;

    explicit ChangelogTab(QWidget* parent = nullptr);

    // Newest first.
    const std::vector<ChangelogCard*>& cards() const { return m_cards; }

    // The badge text of `kind` in the interface language.
    static QString kindLabel(Changelog::Change::Kind kind);
    // `date` ("2026-11-05") in the interface language's long form; any other text as it is.
    static QString displayDate(const QString& date);

private:
    std::vector<ChangelogCard*> m_cards;
};

} // namespace nivola::news
