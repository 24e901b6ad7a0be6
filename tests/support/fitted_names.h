#pragma once

#include "kit/fitted_text.h"
#include "support/layer.h"

#include <QFontMetricsF>
#include <QString>
#include <gtest/gtest.h>

namespace nivola::test {

// Whether `fitted` shows all of `name` within `width` points on at most `lines` lines: nothing
// cut with "…", no line wider than the width, and its lines, read together, the name itself (a
// word broken at a line's end carries a hyphen there).
inline ::testing::AssertionResult showsWhole(const FittedText& fitted, const QString& name, double width, int lines)
{
    const QFontMetricsF metrics(fitted.font);
    if (fitted.lines.size() > lines)
        return ::testing::AssertionFailure() << "in " << fitted.lines.size() << " lines";
    QString read;
    for (const QString& line : fitted.lines) {
        if (line.contains(u'…') && !name.contains(u'…'))
            return ::testing::AssertionFailure() << "cut: " << line.toStdString();
        // Neither its advance nor its ink may reach past the width.
        if (metrics.horizontalAdvance(line) > width || metrics.boundingRect(line).width() > width)
            return ::testing::AssertionFailure()
                << "\"" << line.toStdString() << "\" is " << metrics.boundingRect(line).width() << " wide of " << width
                << " at " << fitted.font.pixelSize() << " px";
        read += line;
    }
    const auto bare = [](QString text) { return text.remove(u' ').remove(u'-'); };
    if (bare(read) != bare(name))
        return ::testing::AssertionFailure() << "reads \"" << fitted.lines.join(u'|').toStdString() << "\"";
    return ::testing::AssertionSuccess();
}

} // namespace nivola::test
