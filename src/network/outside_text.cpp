/*
 * Filters a text by Unicode category, trims it and then cuts it at a grapheme boundary, so a
 * letter keeps its combining accents. Both public functions share these steps and differ in
 * whether the cut leaves room for an ellipsis.
 */
#include "network/outside_text.h"

#include "network/layer.h"

#include <QList>
#include <QTextBoundaryFinder>
#include <optional>

namespace nivola::network {

using namespace Qt::StringLiterals;

namespace {

QString withoutControls(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        const QChar::Category category = QChar::category(c);
        if (category == QChar::Other_Control || category == QChar::Other_Format)
            continue;
        kept.append(QString::fromUcs4(&c, 1));
    }
    return kept.trimmed();
}

// Where the first `graphemes` characters of `text` end; none when it has no more.
std::optional<qsizetype> cut(const QString& text, qsizetype graphemes)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype taken = 0;
    while (taken < graphemes && finder.toNextBoundary() != -1)
        ++taken;
    // With "abc" and 3 the finder stops at position 3, the end, so there is nothing to cut.
    if (taken < graphemes || finder.position() >= text.size())
        return std::nullopt;
    return finder.position();
}

} // namespace

QString cleanText(const QString& text, qsizetype graphemes)
{
    const QString kept = withoutControls(text);
    const std::optional<qsizetype> end = cut(kept, graphemes);
    return end ? kept.left(*end).trimmed() : kept;
}

QString elidedText(const QString& text, qsizetype graphemes)
{
    QString kept = withoutControls(text);
    if (!cut(kept, graphemes) || graphemes < 1)
        return kept;
    // The inner cut has a value because the outer one did. "abcdef" with 4 keeps "abc" and adds
    // the ellipsis.
    return kept.left(*cut(kept, graphemes - 1)).trimmed() + u"…"_s;
}

} // namespace nivola::network
