/*
 * Orders dotted version strings by number and checks whether one is plain enough to name a folder.
 * compareVersions cuts both strings into 64-bit values and looks at the first three, while
 * isPlainVersion judges length and characters alone.
 */
#include "updates/versions.h"

#include "updates/layer.h"

#include <QList>
#include <QStringView>
#include <charconv>
#include <cstdint>

namespace nivola::updates {

namespace {

constexpr int comparedPieces = 3;
constexpr qsizetype longestVersion = 64;

// A signed 64-bit decimal with at most one leading sign; anything else reads as 0.
std::int64_t pieceValue(QStringView piece)
{
    const QByteArray text = piece.toLatin1();
    const char* begin = text.constData();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+')
        ++begin;
    if (begin == end || (*begin == '-' && begin + 1 == end))
        return 0;
    // from_chars takes a minus but no plus, so "+-1" is refused below by the sign check.
    if (begin != text.constData() && *begin == '-')
        return 0;
    std::int64_t value = 0;
    const auto [last, error] = std::from_chars(begin, end, value);
    // Trailing characters or an overflow void the whole piece: "12b" counts as 0, not 12.
    if (error != std::errc() || last != end)
        return 0;
    return value;
}

QList<std::int64_t> pieces(const QString& version)
{
    QList<std::int64_t> values;
    // Empty parts are dropped, so "1..2" reads as 1 and 2.
    for (const QStringView piece : QStringView(version).split(u'.', Qt::SkipEmptyParts))
        values.append(pieceValue(piece));
    return values;
}

} // namespace

int compareVersions(const QString& left, const QString& right)
{
    const QList<std::int64_t> a = pieces(left);
    const QList<std::int64_t> b = pieces(right);
    for (qsizetype i = 0; i < comparedPieces; ++i) {
        const std::int64_t x = a.value(i, 0);
        const std::int64_t y = b.value(i, 0);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

bool isPlainVersion(const QString& version)
{
    // The leading dot is refused because ".." consists of otherwise allowed characters.
    if (version.isEmpty() || version.size() > longestVersion || version.startsWith(u'.'))
        return false;
    for (const QChar c : version) {
        const bool plain = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'.'
            || c == u'+' || c == u'_' || c == u'-';
        if (!plain)
            return false;
    }
    return true;
}

} // namespace nivola::updates
