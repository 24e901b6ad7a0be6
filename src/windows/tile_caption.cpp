/*
 * Stacks two white labels in a column and paints a translucent black plate under them. Qt paints a
 * parent before its children, so the text stays at full strength on top.
 */
#include "windows/tile_caption.h"

#include "kit/text_label.h"
#include "windows/layer.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace nivola::windows {

namespace {

constexpr int sideMargin = 10;
// Used below the text as well: the margins and the line gap add 20 to the labels' width and 14 to
// their height.
constexpr int topMargin = 6;
constexpr int lineSpacing = 2;

} // namespace

TileCaption::TileCaption(const QString& title, const QString& line, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(sideMargin, topMargin, sideMargin, topMargin);
    column->setSpacing(lineSpacing);
    column->addWidget(textLabel(title, titleSize, QFont::DemiBold, Qt::white, this));
    column->addWidget(textLabel(line, lineSize, QFont::Normal, Qt::white, this));
}

void TileCaption::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, float(plateOpacity)));
    painter.drawRoundedRect(rect(), plateRadius, plateRadius);
}

} // namespace nivola::windows
