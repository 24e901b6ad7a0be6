#include "kit/fitted_text.h"

#include "kit/layer.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace nivola::kit {

namespace {

// Scripts written without hyphens at a break: each of their characters may end a line.
bool breaksWithoutHyphen(QChar character)
{
    switch (character.script()) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Hangul:
    case QChar::Script_Thai:
        return true;
    default:
        return !character.isLetter();
    }
}

// The ends of the grapheme clusters of `word` after its first, in order.
std::vector<qsizetype> graphemeEnds(const QString& word)
{
    std::vector<qsizetype> ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, word);
    while (finder.toNextBoundary() != -1) {
        if (finder.position() < word.size())
            ends.push_back(finder.position());
    }
    return ends;
}

// `word` cut after its `end`th character, with a hyphen where its script has them.
QString head(const QString& word, qsizetype end)
{
    const QString part = word.left(end);
    return breaksWithoutHyphen(word.at(end - 1)) || breaksWithoutHyphen(word.at(end)) ? part : part + u'-';
}

// How wide `line` stands: its advance, or its ink where that reaches further.
double widthOf(const QFontMetricsF& metrics, const QString& line)
{
    return std::max(metrics.horizontalAdvance(line), metrics.boundingRect(line).width());
}

// Clusters a break between syllables leaves on each side at least.
constexpr std::size_t wellKept = 3;

bool isVowel(QChar character)
{
    // Accented letters count as the letter they are built on.
    QChar base = character.toLower();
    if (const QString parts = base.decomposition(); !parts.isEmpty())
        base = parts.front();
    return QStringView(u"aeiouyæœøåаеёиоуыэюяіїєαεηιουω").contains(base);
}

// Whether a break between `word`'s characters before `end` and from it reads as a break
// between syllables: where the word's script has no hyphens, else between two consonants of
// which the second begins a syllable, as in "Weihnachts-mütze".
bool breaksWell(const QString& word, qsizetype end)
{
    const QChar before = word.at(end - 1);
    const QChar after = word.at(end);
    if (breaksWithoutHyphen(before) || breaksWithoutHyphen(after))
        return true;
    return !isVowel(before) && !isVowel(after) && end + 1 < word.size() && isVowel(word.at(end + 1));
}

// Where words may break inside.
enum class Breaks {
    none,
    syllables, // between syllables where the head fits, else anywhere
    anywhere,
};

// Where `word` is cut for the longest head that still fits after `before` on a line `width`
// wide, keeping at least `keep` clusters on each side: between syllables, or anywhere where
// `breaks` says so or, with `orAnywhere`, where no break between syllables fits. 0 where none
// does.
qsizetype longestHead(const QString& before, const QString& word, const QFontMetricsF& metrics, double width,
    std::size_t keep, Breaks breaks, bool orAnywhere)
{
    const std::vector<qsizetype> ends = graphemeEnds(word);
    qsizetype cut = 0;
    qsizetype wellCut = 0;
    for (std::size_t i = keep - 1; i + keep <= ends.size(); ++i) {
        if (widthOf(metrics, before + head(word, ends[i])) > width)
            break;
        cut = ends[i];
        // Between syllables, a line's end or start of a letter or two reads as a slip.
        if (breaksWell(word, cut) && i + 1 >= wellKept && ends.size() - i >= wellKept)
            wellCut = cut;
    }
    if (breaks == Breaks::anywhere)
        return cut;
    return wellCut > 0 || !orAnywhere ? wellCut : cut;
}

// `words` on lines no wider than `width`, breaking inside words only as `breaks` allows;
// nothing when more than `most` lines would be needed.
std::optional<QStringList> wrap(
    const QStringList& words, const QFontMetricsF& metrics, double width, int most, Breaks breaks)
{
    // A word broken to fill the rest of a line keeps a few letters on each side.
    constexpr std::size_t keepFilling = 3;
    QStringList lines;
    QString line;
    for (const QString& word : words) {
        const QString longer = line.isEmpty() ? word : line + u' ' + word;
        if (widthOf(metrics, longer) <= width) {
            line = longer;
            continue;
        }
        if (breaks == Breaks::none && widthOf(metrics, word) > width)
            return std::nullopt;
        QString rest = word;
        if (breaks != Breaks::none && !line.isEmpty()) {
            const qsizetype cut = longestHead(line + u' ', rest, metrics, width, keepFilling, breaks, false);
            if (cut > 0) {
                line += u' ' + head(rest, cut);
                rest = rest.mid(cut);
            }
        }
        if (!line.isEmpty())
            lines << std::exchange(line, QString());
        while (widthOf(metrics, rest) > width) {
            // The longest head that fits; one cluster at least, so the rest gets shorter.
            const std::vector<qsizetype> ends = graphemeEnds(rest);
            if (ends.empty())
                break;
            const qsizetype cut = longestHead({}, rest, metrics, width, 1, breaks, true);
            const qsizetype at = cut > 0 ? cut : ends.front();
            lines << head(rest, at);
            rest = rest.mid(at);
        }
        line = rest;
    }
    if (!line.isEmpty())
        lines << line;
    if (lines.size() > most)
        return std::nullopt;
    return lines;
}

QFont sized(QFont font, int pixels)
{
    font.setPixelSize(pixels);
    return font;
}

} // namespace

double FittedText::height() const
{
    return double(lines.size()) * QFontMetricsF(font).lineSpacing();
}

FittedText fitText(const QString& text, const QFont& font, double width, const FitRule& rule)
{
    const int largest = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    const int smallest = std::clamp(int(std::lround(largest * rule.floor)), 1, largest);
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    const auto tryAt = [&](int pixels, int most, Breaks breaks) -> std::optional<FittedText> {
        const QFont at = sized(font, pixels);
        if (std::optional<QStringList> lines = wrap(words, QFontMetricsF(at), width, most, breaks))
            return FittedText{at, *lines};
        return std::nullopt;
    };
    if (rule.wrapFirst) {
        for (int pixels = largest; pixels >= smallest; --pixels) {
            if (std::optional<FittedText> fitted = tryAt(pixels, rule.lines, Breaks::none))
                return *fitted;
        }
    } else {
        for (int most = 1; most <= rule.lines; ++most) {
            for (int pixels = largest; pixels >= smallest; --pixels) {
                if (std::optional<FittedText> fitted = tryAt(pixels, most, Breaks::none))
                    return *fitted;
            }
        }
    }
    // At the floor, words break: between syllables where that leaves few enough lines.
    for (const Breaks breaks : {Breaks::syllables, Breaks::anywhere}) {
        if (std::optional<FittedText> fitted = tryAt(smallest, rule.lines, breaks))
            return *fitted;
    }
    // Too long even broken: the last line ends in "…".
    FittedText cut = tryAt(smallest, std::numeric_limits<int>::max(), Breaks::anywhere)
                         .value_or(FittedText{sized(font, smallest), {text}});
    const QStringList rest = cut.lines.mid(rule.lines - 1);
    cut.lines = cut.lines.mid(0, rule.lines - 1);
    cut.lines << QFontMetricsF(cut.font).elidedText(rest.join(u' '), Qt::ElideRight, width);
    return cut;
}

QString fittedLines(const QString& text, const QFont& font, double width, int lines)
{
    return fitText(text, font, width, FitRule{lines, 1, true}).lines.join(u'\n');
}

double fittedHeight(const QFont& font, const FitRule& rule)
{
    return rule.lines * QFontMetricsF(font).lineSpacing();
}

void drawFittedText(QPainter& painter, const QRectF& box, const FittedText& fitted)
{
    painter.save();
    painter.setFont(fitted.font);
    const double step = QFontMetricsF(fitted.font).lineSpacing();
    double top = box.top();
    for (const QString& line : fitted.lines) {
        painter.drawText(
            QRectF(box.left(), top, box.width(), step), Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, line);
        top += step;
    }
    painter.restore();
}

} // namespace nivola::kit
