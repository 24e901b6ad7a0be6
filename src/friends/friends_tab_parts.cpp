/*
 * Supplies the building blocks of a translucent, light-on-dark page: colours, symbols, framed
 * panels, round buttons, labels and input rows. The symbols are vector drawings with one shared
 * painter, which the symbol widget and the round button call on each paint; the input row and the
 * info and error lines place that symbol widget beside their text. Labels likewise share one
 * helper for font and colour. The widgets keep just their look and text, and do their drawing when
 * Qt sends paint or resize events. Two plain string functions, for trimming and capitals, stand
 * apart from the widgets.
 */
#include "friends/friends_tab_parts.h"

#include "core/language_choice.h"
#include "friends/layer.h"
#include "kit/kit_colours.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <numbers>

namespace nivola::friends::tabParts {

using namespace Qt::StringLiterals;

// Panel colours are white at low opacity, so a panel takes its tint from whatever lies behind it.
QColor panelFill()
{
    return withOpacity(Qt::white, 0.13);
}

QColor panelBorder()
{
    return withOpacity(Qt::white, 0.2);
}

QColor red()
{
    return QColor::fromRgbF(0.8F, 0.13F, 0.2F);
}

QColor gold()
{
    return QColor::fromRgbF(1.0F, 0.8F, 0.35F);
}

// ErrorLine takes this lighter red for both its mark and its text, so the two match.
QColor errorRed()
{
    return QColor::fromRgbF(1.0F, 0.45F, 0.4F);
}

QColor onlineGreen()
{
    return QColor::fromRgbF(0.2F, 0.78F, 0.35F);
}

QColor offlineGray()
{
    return QColor::fromRgbF(0.56F, 0.56F, 0.58F);
}

namespace {

// The mark is cut out of the disc rather than painted on it, so the background shows through and
// no second colour is needed. Both marks scale by the width alone, so the box should be square.
void circleMark(QPainter& painter, const QRectF& box, const QColor& colour, bool info)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    QPainterPath disc;
    disc.addEllipse(box);
    const double w = box.width();
    const QPointF c = box.center();
    QPainterPath mark;
    if (info) {
        // The two marks are one shape turned over: here the dot sits at 0.28 of the width with the
        // stem below it, from 0.42 to 0.78; in the other branch the stem runs from 0.2 to 0.58 and
        // the dot follows at 0.72.
        mark.addEllipse(QPointF(c.x(), box.top() + w * 0.28), w * 0.07, w * 0.07);
        mark.addRoundedRect(QRectF(c.x() - w * 0.06, box.top() + w * 0.42, w * 0.12, w * 0.36), w * 0.05, w * 0.05);
    } else {
        mark.addRoundedRect(QRectF(c.x() - w * 0.06, box.top() + w * 0.2, w * 0.12, w * 0.38), w * 0.05, w * 0.05);
        mark.addEllipse(QPointF(c.x(), box.top() + w * 0.72), w * 0.07, w * 0.07);
    }
    painter.drawPath(disc.subtracted(mark));
}

} // namespace

// Coordinates are fractions of the box, so one drawing serves every size. Painter state is saved
// and restored around the drawing, so the caller's pen and brush survive; an opacity the caller
// has set still applies.
void drawSymbol(QPainter& painter, Symbol symbol, const QRectF& box, const QColor& colour)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = box.width();
    const double h = box.height();
    const double x = box.left();
    const double y = box.top();
    // Strokes grow with the symbol but never get thinner than 1.2: a 12 wide box gives 1.32, while
    // a 10 wide one would give 1.1 and is raised to 1.2.
    QPen line(colour, std::max(1.2, w * 0.11), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(line);
    painter.setBrush(Qt::NoBrush);
    switch (symbol) {
    case Symbol::person:
        painter.drawEllipse(QRectF(x + w * 0.32, y + h * 0.08, w * 0.36, h * 0.36));
        // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock. The
        // arc's rectangle reaches below the box, but just its upper half is drawn, between 0.55
        // and 0.95 of the height.
        painter.drawArc(QRectF(x + w * 0.12, y + h * 0.55, w * 0.76, h * 0.8), 0, 180 * 16);
        break;
    case Symbol::envelope:
        painter.drawRoundedRect(QRectF(x + w * 0.06, y + h * 0.2, w * 0.88, h * 0.6), w * 0.08, w * 0.08);
        painter.drawPolyline(
            QPolygonF{{x + w * 0.1, y + h * 0.26}, {x + w * 0.5, y + h * 0.55}, {x + w * 0.9, y + h * 0.26}});
        break;
    case Symbol::number:
        painter.drawLine(QPointF(x + w * 0.38, y + h * 0.1), QPointF(x + w * 0.28, y + h * 0.9));
        painter.drawLine(QPointF(x + w * 0.72, y + h * 0.1), QPointF(x + w * 0.62, y + h * 0.9));
        painter.drawLine(QPointF(x + w * 0.12, y + h * 0.35), QPointF(x + w * 0.9, y + h * 0.35));
        painter.drawLine(QPointF(x + w * 0.1, y + h * 0.65), QPointF(x + w * 0.88, y + h * 0.65));
        break;
    case Symbol::info:
        circleMark(painter, box, colour, true);
        break;
    case Symbol::warning:
        circleMark(painter, box, colour, false);
        break;
    case Symbol::refresh: {
        const QRectF ring = box.adjusted(w * 0.14, h * 0.14, -w * 0.14, -h * 0.14);
        // The arc starts at 60 degrees and runs 290 counterclockwise to 350, leaving a 70 degree
        // gap for the arrowhead.
        painter.drawArc(ring, 60 * 16, 290 * 16);
        const double angle = 60.0 * std::numbers::pi / 180;
        // This is the arc's starting point, so the angle must stay equal to the 60 above. The sine
        // is subtracted because y grows downwards on screen.
        const QPointF tip(ring.center().x() + std::cos(angle) * ring.width() / 2,
            ring.center().y() - std::sin(angle) * ring.height() / 2);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawPolygon(QPolygonF{tip + QPointF(w * 0.22, -h * 0.02), tip + QPointF(-w * 0.08, -h * 0.22),
            tip + QPointF(-w * 0.02, h * 0.18)});
        break;
    }
    case Symbol::cross:
        painter.drawLine(box.topLeft() + QPointF(w * 0.2, h * 0.2), box.bottomRight() - QPointF(w * 0.2, h * 0.2));
        painter.drawLine(box.topRight() + QPointF(-w * 0.2, h * 0.2), box.bottomLeft() + QPointF(w * 0.2, -h * 0.2));
        break;
    case Symbol::pencil:
        painter.drawLine(QPointF(x + w * 0.2, y + h * 0.8), QPointF(x + w * 0.8, y + h * 0.2));
        painter.drawLine(QPointF(x + w * 0.12, y + h * 0.88), QPointF(x + w * 0.22, y + h * 0.88));
        break;
    case Symbol::laptop:
        painter.drawRoundedRect(QRectF(x + w * 0.18, y + h * 0.22, w * 0.64, h * 0.44), w * 0.05, w * 0.05);
        painter.drawLine(QPointF(x + w * 0.06, y + h * 0.78), QPointF(x + w * 0.94, y + h * 0.78));
        break;
    case Symbol::tram:
        painter.drawRoundedRect(QRectF(x + w * 0.2, y + h * 0.12, w * 0.6, h * 0.62), w * 0.12, w * 0.12);
        painter.drawLine(QPointF(x + w * 0.2, y + h * 0.42), QPointF(x + w * 0.8, y + h * 0.42));
        painter.drawLine(QPointF(x + w * 0.3, y + h * 0.74), QPointF(x + w * 0.2, y + h * 0.92));
        painter.drawLine(QPointF(x + w * 0.7, y + h * 0.74), QPointF(x + w * 0.8, y + h * 0.92));
        break;
    case Symbol::gift:
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRect(QRectF(x + w * 0.1, y + h * 0.32, w * 0.8, h * 0.18));
        painter.drawRect(QRectF(x + w * 0.16, y + h * 0.54, w * 0.68, h * 0.38));
        // The box and lid are filled without an outline; the bow needs the stroke pen back and an
        // empty brush, or its loops would be solid.
        painter.setPen(line);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(x + w * 0.26, y + h * 0.1, w * 0.22, h * 0.2));
        painter.drawEllipse(QRectF(x + w * 0.52, y + h * 0.1, w * 0.22, h * 0.2));
        break;
    case Symbol::signIn:
        painter.drawEllipse(QRectF(x + w * 0.1, y + h * 0.1, w * 0.8, h * 0.8));
        painter.drawEllipse(QRectF(x + w * 0.37, y + h * 0.26, w * 0.26, h * 0.26));
        painter.drawArc(QRectF(x + w * 0.26, y + h * 0.58, w * 0.48, h * 0.5), 30 * 16, 120 * 16);
        break;
    }
    painter.restore();
}

Backing::Backing(Look look, QWidget* parent)
    : QWidget(parent)
    , m_look(look)
{
}

// Only a repaint is requested: a look changes nothing about the widget's size or layout.
void Backing::setLook(const Look& look)
{
    m_look = look;
    update();
}

void Backing::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A stroke is centred on its path, so the shape moves in by half the border width to keep the
    // outer half from being clipped. A border 2 wide gives an inset of 1. An invalid fill or
    // border colour means that part is not drawn.
    const double inset = m_look.borderWidth / 2;
    const QRectF area = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.setBrush(m_look.fill.isValid() ? QBrush(m_look.fill) : QBrush(Qt::NoBrush));
    QPen border(m_look.border, m_look.borderWidth);
    // Dash lengths are given in pen widths, so dividing keeps them at 5 and 4 units whatever the
    // border: at width 2 the pattern is 2.5 and 2. A dashed look therefore needs a width above
    // zero.
    if (m_look.dashed)
        border.setDashPattern({5 / m_look.borderWidth, 4 / m_look.borderWidth});
    painter.setPen(m_look.border.isValid() ? border : QPen(Qt::NoPen));
    painter.drawRoundedRect(area, m_look.radius, m_look.radius);
}

SymbolView::SymbolView(Symbol symbol, double size, QColor colour, QWidget* parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_size(size)
    , m_colour(colour)
{
    // The extra 2 leave a margin of at least one unit on each side for strokes that reach past the
    // box, matching the offset of 1 in paintEvent. A size of 11.5 gives a widget of 14.
    setFixedSize(int(std::ceil(size)) + 2, int(std::ceil(size)) + 2);
}

void SymbolView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    drawSymbol(painter, m_symbol, QRectF(1, 1, m_size, m_size), m_colour);
}

CircleButton::CircleButton(Symbol symbol, int side, double symbolSize, QColor fill, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_symbolSize(symbolSize)
    , m_fill(fill)
{
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
}

void CircleButton::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before anything is drawn, so a disabled button fades its disc and its symbol together.
    painter.setOpacity(isEnabled() ? 1 : 0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_fill);
    painter.drawEllipse(QRectF(rect()));
    const QPointF c = QRectF(rect()).center();
    drawSymbol(painter, m_symbol,
        QRectF(c - QPointF(m_symbolSize / 2, m_symbolSize / 2), QSizeF(m_symbolSize, m_symbolSize)),
        withOpacity(Qt::white, 0.7));
}

// Limits clicks to the visible disc, so the corners of the square widget do not react. The added
// half tests the middle of the pixel: on a side of 24, pixel (0, 0) lies about 16.3 from the
// centre, beyond the radius of 12.
bool CircleButton::hitButton(const QPoint& position) const
{
    QPainterPath circle;
    circle.addEllipse(QRectF(rect()));
    return circle.contains(QPointF(position) + QPointF(0.5, 0.5));
}

namespace {

void styleText(QLabel& label, double size, QFont::Weight weight, const QColor& colour)
{
    // Without this QLabel may take text that looks like markup for rich text; names and messages
    // must appear as typed.
    label.setTextFormat(Qt::PlainText);
    QFont font = label.font();
    // Pixel sizes are whole numbers, so fractions are rounded, halves upwards: 12.5 becomes 13.
    font.setPixelSize(int(std::lround(size)));
    font.setWeight(weight);
    label.setFont(font);
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, colour);
    label.setPalette(palette);
}

} // namespace

QLabel* textLabel(const QString& text, double size, QFont::Weight weight, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(parent);
    styleText(*label, size, weight, colour);
    label->setText(text);
    return label;
}

OneLineLabel::OneLineLabel(
    const QString& text, double size, QFont::Weight weight, const QColor& colour, QWidget* parent)
    : QLabel(parent)
    , m_whole(text)
{
    styleText(*this, size, weight, colour);
    elide();
}

// Measures the whole text, not the shortened one on show. Otherwise a label once cut would ask for
// just its cut width and would not grow back when space returns.
QSize OneLineLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    return {fontMetrics().horizontalAdvance(m_whole) + margins.left() + margins.right(), QLabel::sizeHint().height()};
}

QSize OneLineLabel::minimumSizeHint() const
{
    // A minimum width of zero lets a layout squeeze the label; the text is then shortened instead
    // of widening the page.
    return {0, QLabel::minimumSizeHint().height()};
}

void OneLineLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

// Always starts from m_whole, so repeated resizing loses nothing, and text() may return the
// shortened form. The tooltip carries the full text only while something is cut off.
void OneLineLabel::elide()
{
    const QString shown = fontMetrics().elidedText(m_whole, Qt::ElideRight, contentsRect().width());
    setText(shown);
    setToolTip(shown == m_whole ? QString() : m_whole);
}

FieldRow::FieldRow(Symbol symbol, const QString& placeholder, QWidget* parent)
    : QWidget(parent)
    , m_field(new QLineEdit(this))
{
    setFixedHeight(rowHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(8);
    row->addWidget(new SymbolView(symbol, 12, withOpacity(Qt::white, 0.45), this));
    m_field->setFrame(false);
    m_field->setPlaceholderText(placeholder);
    QFont font = m_field->font();
    font.setPixelSize(14);
    m_field->setFont(font);
    m_field->setAttribute(Qt::WA_MacShowFocusRect, false);
    // The field paints no background of its own, so the rounded box from paintEvent shows through.
    m_field->setStyleSheet(u"QLineEdit { background: transparent; color: white; }"_s);
    row->addWidget(m_field, 1);
}

void FieldRow::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(withOpacity(Qt::black, 0.28));
    painter.setPen(QPen(withOpacity(Qt::white, 0.16), 1));
    // The half unit inset puts the 1 wide outline on whole pixels and inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

// The box owns its symbol and label, and the parent owns the box. Aligning the symbol to the top
// keeps it beside the first line when the text wraps.
QWidget* infoLine(const QString& text, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(7);
    row->addWidget(new SymbolView(Symbol::info, 11.5, withOpacity(Qt::white, 0.55), box), 0, Qt::AlignTop);
    QLabel* label = textLabel(text, 12, QFont::Normal, withOpacity(Qt::white, 0.7), box);
    label->setWordWrap(true);
    row->addWidget(label, 1);
    return box;
}

ErrorLine::ErrorLine(QWidget* parent)
    : QWidget(parent)
    , m_label(textLabel({}, 12.5, QFont::DemiBold, errorRed(), this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(7);
    row->addWidget(new SymbolView(Symbol::warning, 12, errorRed(), this), 0, Qt::AlignTop);
    m_label->setWordWrap(true);
    row->addWidget(m_label, 1);
}

// Changes the words only; whether the line is visible is not touched here.
void ErrorLine::setText(const QString& text)
{
    m_label->setText(text);
}

// Strips tabs and Unicode space separators, including the no-break space, from both ends; line
// breaks stay, and so do blanks inside the text. For two spaces, "Ana B" and one space, start
// stops at 2 and end at 7, leaving the five characters between. Text of blanks alone gives an
// empty string, as the second loop cannot pass start.
QString trimmedBlanks(const QString& text)
{
    const auto blank = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// Capitals depend on the language, as with the Turkish dotted i, so the program's chosen language
// decides rather than the system's. Chinese is given a tag that names its script; other languages
// use their raw value as the locale name.
QString upperCased(const QString& text)
{
    const Language language = currentLanguage();
    const QString code = language == Language::zh ? u"zh-Hans"_s : rawValue(language);
    return QLocale(code).toUpper(text);
}

} // namespace nivola::friends::tabParts
