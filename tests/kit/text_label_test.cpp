/*
 * Holds TextLabel against a plain QLabel set up the same way, first by the pixels it draws and
 * then by the sizes it reports. The plain label serves as the reference, so both must get the same
 * text, format, font and width limits before they are compared.
 */
#include "kit/layer.h"
#include "kit/text_label.h"
#include "support/qt_printers.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace nivola::kit {
namespace {

using namespace Qt::StringLiterals;

// Qt takes a message handler as a plain function pointer, which can carry no state, so the
// messages are collected in a global.
QStringList warnings;

void keepWarning(QtMsgType type, const QMessageLogContext& /*context*/, const QString& message)
{
    if (type == QtWarningMsg)
        warnings.append(message);
}

// The picture a label keeps is what a plain label draws, taken again after a change of text, and
// drawing it makes Qt complain of nothing.
TEST(TextLabel, DrawsAsAPlainLabelFromItsPictureAndFollowsItsText)
{
    const std::unique_ptr<TextLabel> label(textLabel(u"Let it snow"_s, 14, QFont::DemiBold, Qt::white, nullptr));
    QLabel plain(label->text());
    // A QLabel guesses the format from its text by default; fixing it keeps the two labels alike.
    plain.setTextFormat(Qt::PlainText);
    plain.setFont(label->font());
    plain.setPalette(label->palette());
    for (QWidget* widget : {static_cast<QWidget*>(label.get()), static_cast<QWidget*>(&plain)})
        widget->setFixedSize(160, 30);

    warnings.clear();
    // The handler serves the whole process and drops whatever is not a warning, so the previous
    // one is put back as soon as the last picture of the label is taken.
    const QtMessageHandler previous = qInstallMessageHandler(&keepWarning);
    const QImage first = label->grab().toImage();
    // Nothing changed since the first grab, so a kept picture must come out the same as the one
    // drawn first.
    const QImage again = label->grab().toImage();
    label->setText(u"Let it rain"_s);
    plain.setText(label->text());
    const QImage changed = label->grab().toImage();
    qInstallMessageHandler(previous);

    EXPECT_EQ(warnings, QStringList());
    EXPECT_EQ(again, first);
    EXPECT_NE(changed, first);
    EXPECT_EQ(changed, plain.grab().toImage());
}

// Sizes are kept for every label of the process by what decides them: a label that showed something
// else before, and a fresh one after labels like it, each measure as a plain label does for every
// text, font, wrap and bound.
TEST(TextLabel, IsMeasuredAsAPlainLabelForEveryTextFontAndWidth)
{
    const QString longText = u"Snow gathers on the windows and the dock while it falls, and melts away after."_s;
    const QString germanText = u"Schnee sammelt sich auf den Fenstern und dem Dock, solange er fällt."_s;
    // The number replaces %1 and the percent sign after it stays, so 120 gives line-height:120%.
    // The text goes in last, so marks within it are not taken for places to fill.
    const auto leading = [](int percent, const QString& text) {
        return u"<div style=\"line-height:%1%\">%2</div>"_s.arg(percent).arg(text);
    };
    struct Case {
        QString text;
        Qt::TextFormat format;
        bool wrap;
        int pixels;
        int maximumWidth;
    };
    // Several rows differ in one thing alone, so a size kept without regard to it would turn up as
    // a wrong answer: the second and third in the pixel size, the third and fourth in the maximum
    // width, the sixth and seventh in the line height.
    const std::vector<Case> cases{
        {u"Let it snow"_s, Qt::PlainText, false, 14, QWIDGETSIZE_MAX},
        {longText, Qt::PlainText, true, 14, QWIDGETSIZE_MAX},
        {longText, Qt::PlainText, true, 15, QWIDGETSIZE_MAX},
        {longText, Qt::PlainText, true, 15, 120},
        {germanText, Qt::PlainText, true, 15, QWIDGETSIZE_MAX},
        {leading(120, longText), Qt::RichText, true, 13, QWIDGETSIZE_MAX},
        {leading(140, longText), Qt::RichText, true, 13, QWIDGETSIZE_MAX},
        {leading(140, germanText), Qt::RichText, true, 13, QWIDGETSIZE_MAX},
    };
    // Lives through all the cases, so each one meets whatever the case before left behind.
    TextLabel reused;
    for (const Case& shown : cases) {
        TextLabel fresh;
        QLabel plain;
        for (QLabel* label : {static_cast<QLabel*>(&reused), static_cast<QLabel*>(&fresh), &plain}) {
            label->setTextFormat(shown.format);
            label->setText(shown.text);
            label->setWordWrap(shown.wrap);
            label->setMaximumWidth(shown.maximumWidth);
            QFont font = label->font();
            font.setPixelSize(shown.pixels);
            label->setFont(font);
        }
        for (const QLabel* label : {static_cast<QLabel*>(&reused), static_cast<QLabel*>(&fresh)}) {
            const std::string what = shown.text.toStdString() + " " + std::to_string(shown.maximumWidth);
            EXPECT_EQ(label->sizeHint(), plain.sizeHint()) << what;
            EXPECT_EQ(label->minimumSizeHint(), plain.minimumSizeHint()) << what;
            // In the case limited to 120, these widths ask for heights both below and above the
            // limit.
            for (const int width : {60, 150, 400})
                EXPECT_EQ(label->heightForWidth(width), plain.heightForWidth(width)) << what << " at " << width;
        }
    }
}

} // namespace
} // namespace nivola::kit
