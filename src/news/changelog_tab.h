#pragma once

#include "news/changelog.h"
#include "news/layer.h"

#include <QColor>
#include <QWidget>
#include <vector>

class QLabel;

namespace nivola::news {

// The main window's changelog page: one card per released version, newest first, with its
// number, its day and its changes in the interface language, each behind a badge of its kind
// and, where someone wished for it, a credit line. It stores and marks nothing. GUI thread.
class ChangelogTab final : public QWidget {
    Q_OBJECT
public:
    static constexpr int cardSpacing = 22;
    static constexpr int margin = 24; // on every side
    static constexpr int bottomExtra = 18;
    static constexpr int cardInnerSpacing = 10; // between the header and the changes
    static constexpr int headerSpacing = 8;
    static constexpr int numberSize = 15; // points, bold
    static constexpr int dateSize = 12;
    static constexpr int boxRadius = 12;
    static constexpr double boxOpacity = 0.12;
    static constexpr double boxBorderOpacity = 0.2;
    static constexpr int rowSpacing = 12;
    static constexpr int rowMarginX = 14;
    static constexpr int rowMarginY = 11;
    static constexpr int badgeColumn = 80; // every change text starts 14 + 80 + 12 in
    static constexpr int badgeSize = 10; // points, bold
    static constexpr int badgePaddingX = 7;
    static constexpr int badgePaddingY = 3;
    static constexpr double badgeOpacity = 0.16;
    static constexpr int textSize = 13;
    static constexpr int creditSize = 11;
    static constexpr int textSpacing = 3;
    static constexpr int dividerIndent = 14;

    // What one card shows, for those who look into the page.
    struct Row {
        QWidget* badge = nullptr;
        QLabel* text = nullptr;
        QLabel* credit = nullptr; // only for a change someone wished for
    };
    struct Card {
        QLabel* number = nullptr;
        QLabel* date = nullptr;
        QWidget* box = nullptr;
        std::vector<Row> rows;
    };

    explicit ChangelogTab(QWidget* parent = nullptr);

    const std::vector<Card>& cards() const { return m_cards; }

    // The badge text of `kind` in the interface language.
    static QString kindLabel(Changelog::Change::Kind kind);
    // The colour of `kind`'s badge.
    static QColor kindColour(Changelog::Change::Kind kind);
    // `date` ("2026-11-05") in the interface language's long form; any other text as it is.
    static QString displayDate(const QString& date);

private:
    QWidget* card(const Changelog::Version& version, QWidget* parent);
    QWidget* row(const Changelog::Change& change, Card& into, QWidget* parent);

    std::vector<Card> m_cards;
};

} // namespace nivola::news
