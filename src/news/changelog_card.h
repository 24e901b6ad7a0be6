#pragma once

#include "news/changelog.h"
#include "news/layer.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <vector>

class QTextLayout;

namespace nivola::news {

// One version of the change history as the changelog page shows it: the number and its day on
// one baseline, then the changes in a faint rounded box, each behind the badge of its kind, with
// a credit line where someone wished for it and a divider under every change but the last. The
// whole card is drawn by itself, its texts laid out once per width, so that the page's 189 rows
// open quickly. GUI thread.
class ChangelogCard final : public QWidget {
    Q_OBJECT
public:
    static constexpr int headerSpacing = 8;
    static constexpr int numberSize = 15; // points, bold
    static constexpr int dateSize = 12;
    static constexpr int innerSpacing = 10; // between the header and the box
    static constexpr int boxRadius = 12;
    static constexpr double boxOpacity = 0.12;
    static constexpr double boxBorderOpacity = 0.2;
    static constexpr int rowMarginX = 14;
    static constexpr int rowMarginY = 11;
    static constexpr int rowSpacing = 12;
    static constexpr int badgeColumn = 80;
    static constexpr int textLeft = rowMarginX + badgeColumn + rowSpacing; // 106
    static constexpr int badgeSize = 10; // points, bold
    static constexpr int badgePaddingX = 7;
    static constexpr int badgePaddingY = 3;
    static constexpr double badgeOpacity = 0.16;
    static constexpr int textSize = 13;
    static constexpr int creditSize = 11;
    static constexpr int textSpacing = 3; // between a change and its credit
    static constexpr int dividerIndent = 14;

    // One change as laid out at the card's width, in the card's coordinates.
    struct Row {
        QString badge; // the kind's name
        QFont badgeFont; // smaller than the others' where the name is long, so it keeps its column
        QColor colour; // the kind's colour
        QString text;
        std::optional<QString> credit; // the whole credit line
        QRectF badgeRect;
        QRectF textRect;
        int textLines = 0;
        QRectF creditRect;
    };

    // `kindLabels` in the order of the kinds; `date` as it is to be shown.
    ChangelogCard(const Changelog::Version& version, Language language, const QString& date,
        const std::array<QString, 3>& kindLabels, QWidget* parent = nullptr);
    ~ChangelogCard() override;

    const QString& number() const { return m_number; }
    const QString& date() const { return m_date; }
    // The changes laid out at the card's present width.
    const std::vector<Row>& rows() const;
    // The dividers drawn between the changes.
    int dividers() const;
    // Where the changes' box lies.
    QRectF box() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Text;
    // Lays the rows out for `width`, unless they are already.
    void arrange(int width) const;

    QString m_number;
    QString m_date;
    QFont m_numberFont;
    QFont m_dateFont;
    QFont m_badgeFont;
    QFont m_textFont;
    QFont m_creditFont;
    mutable std::vector<Row> m_rows;
    mutable std::vector<std::unique_ptr<Text>> m_texts; // one per row
    mutable int m_arrangedWidth = -1;
    mutable int m_arrangedHeight = 0;
    mutable double m_boxTop = 0;
    mutable std::vector<double> m_dividerTops; // one under every change but the last
};

} // namespace nivola::news
