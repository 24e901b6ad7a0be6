#pragma once

#include "friends/layer.h"

#include <QAbstractButton>
#include <QColor>
#include <QLabel>
#include <QWidget>

class QLineEdit;
class QPainter;

namespace nivola::friends::tabParts {

// The colours that recur on the friends tab.
QColor panelFill(); // white at 0.13
QColor panelBorder(); // white at 0.2
QColor red(); // (0.8, 0.13, 0.2)
QColor gold(); // (1, 0.8, 0.35)
QColor errorRed(); // (1, 0.45, 0.4)
QColor onlineGreen();
QColor offlineGray();

// The small drawings of the tab, each within its box.
enum class Symbol : quint8 {
    person,
    envelope,
    number,
    info,
    warning,
    refresh,
    cross,
    pencil,
    laptop,
    tram,
    gift,
    signIn,
};
void drawSymbol(QPainter& painter, Symbol symbol, const QRectF& box, const QColor& colour);

// A rounded backing behind its children: a fill and a 1-point inner border, solid or dashed.
class Backing final : public QWidget {
    Q_OBJECT
public:
    struct Look {
        double radius = 12;
        QColor fill = panelFill();
        QColor border = panelBorder();
        double borderWidth = 1;
        bool dashed = false;
    };

    explicit Backing(Look look, QWidget* parent = nullptr);

    void setLook(const Look& look);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look m_look;
};

// One symbol, drawn in a fixed square.
class SymbolView final : public QWidget {
    Q_OBJECT
public:
    SymbolView(Symbol symbol, double size, QColor colour, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Symbol m_symbol;
    double m_size;
    QColor m_colour;
};

// A round button with a symbol in its middle; the whole circle takes the click, and it is drawn
// at half opacity while disabled.
class CircleButton final : public QAbstractButton {
    Q_OBJECT
public:
    CircleButton(Symbol symbol, int side, double symbolSize, QColor fill, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    Symbol m_symbol;
    double m_symbolSize;
    QColor m_fill;
};

// A label of plain text (a peer's words may be in it) at `size` points.
QLabel* textLabel(const QString& text, double size, QFont::Weight weight, const QColor& colour, QWidget* parent);

// A label of plain text on one line: what does not fit its width is cut with "…", and the whole
// text is then its tooltip.
class OneLineLabel final : public QLabel {
    Q_OBJECT
public:
    OneLineLabel(const QString& text, double size, QFont::Weight weight, const QColor& colour, QWidget* parent);

    const QString& wholeText() const { return m_whole; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QString m_whole;
};

// A field on a dark rounded backing, 38 points high, its symbol at its left.
class FieldRow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowHeight = 38;

    FieldRow(Symbol symbol, const QString& placeholder, QWidget* parent = nullptr);

    QLineEdit& field() const { return *m_field; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLineEdit* m_field;
};

// A line of explanation after an info symbol, wrapping as it needs.
QWidget* infoLine(const QString& text, QWidget* parent);

// A line in red after a warning symbol: the last failure. Its text is set later.
class ErrorLine final : public QWidget {
    Q_OBJECT
public:
    explicit ErrorLine(QWidget* parent = nullptr);

    void setText(const QString& text);
    QLabel& label() const { return *m_label; }

private:
    QLabel* m_label;
};

// Blanks and tabs taken off both ends; line breaks stay.
QString trimmedBlanks(const QString& text);
// `text` upper-cased by the rules of the interface language.
QString upperCased(const QString& text);

} // namespace nivola::friends::tabParts
