#include "kit/layer.h"
#include "kit/text_label.h"
#include "support/qt_printers.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace nivola::kit {
namespace {

using namespace Qt::StringLiterals;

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
    plain.setTextFormat(Qt::PlainText);
    plain.setFont(label->font());
    plain.setPalette(label->palette());
    for (QWidget* widget : {static_cast<QWidget*>(label.get()), static_cast<QWidget*>(&plain)})
        widget->setFixedSize(160, 30);

    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(&keepWarning);
    const QImage first = label->grab().toImage();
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

} // namespace
} // namespace nivola::kit
