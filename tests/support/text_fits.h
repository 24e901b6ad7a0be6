#pragma once

#include "support/layer.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QLabel>
#include <QScrollArea>
#include <QWidget>
#include <gtest/gtest.h>

namespace nivola::test {

namespace textFits {

// The scroll area `widget` is the content of, if it is one's.
inline const QScrollArea* scrolledBy(const QWidget& widget)
{
    const QWidget* viewport = widget.parentWidget();
    const QWidget* area = viewport ? viewport->parentWidget() : nullptr;
    const auto* scroll = qobject_cast<const QScrollArea*>(area);
    return scroll && scroll->widget() == &widget ? scroll : nullptr;
}

// Why `shown` (in `view`'s points) is cut by one of the widgets it stands in, or nothing: any of
// them cuts it at its sides; those inside a scrolled content only cut it at its top and bottom,
// since what a scroll view hides above or below is only scrolled away.
inline QString cutBy(const QWidget& widget, const QWidget& view)
{
    using namespace Qt::StringLiterals;
    const QRect shown(widget.mapTo(&view, QPoint(0, 0)), widget.size());
    bool scrolled = false;
    for (const QWidget* around = widget.parentWidget(); around; around = around->parentWidget()) {
        const QRect room(around->mapTo(&view, QPoint(0, 0)), around->size());
        if (shown.left() < room.left() || shown.right() > room.right())
            return u"its sides reach past "_s + QString::fromLatin1(around->metaObject()->className());
        if (!scrolled && (shown.top() < room.top() || shown.bottom() > room.bottom()))
            return u"its top or bottom reaches past "_s + QString::fromLatin1(around->metaObject()->className());
        scrolled = scrolled || scrolledBy(*around);
        if (around == &view)
            break;
    }
    return {};
}

} // namespace textFits

// Whether every label and button `view` shows has the room its text needs: none reaches past the
// sides of what it stands in (nor past its top or bottom, where no scroll view holds it), a label
// that wraps is as tall as its lines, one that does not is as wide as the text it shows (which
// may be a longer text cut with "…") and a button as its text needs.
inline ::testing::AssertionResult everyTextFits(const QWidget& view)
{
    using namespace Qt::StringLiterals;
    QStringList cuts;
    const auto check = [&](const QString& text, const QString& why) {
        if (!why.isEmpty())
            cuts.append(u"\""_s + text + u"\": "_s + why);
    };
    for (const QLabel* label : view.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&view) || label->text().isEmpty())
            continue;
        check(label->text(), textFits::cutBy(*label, view));
        if (label->wordWrap()) {
            if (label->heightForWidth(label->width()) > label->height())
                check(label->text(),
                    u"its lines need %1 of %2 points"_s.arg(label->heightForWidth(label->width()))
                        .arg(label->height()));
        } else if (const int needs = label->fontMetrics().size(0, label->text()).width();
                   needs > label->contentsRect().width() - 2 * label->margin())
            check(label->text(), u"it needs %1 of %2 points"_s.arg(needs).arg(label->contentsRect().width()));
    }
    for (const QAbstractButton* button : view.findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&view) || button->text().isEmpty())
            continue;
        check(button->text(), textFits::cutBy(*button, view));
        if (button->sizeHint().width() > button->width())
            check(button->text(), u"it needs %1 of %2 points"_s.arg(button->sizeHint().width()).arg(button->width()));
    }
    if (cuts.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << cuts.join(u"\n"_s).toStdString();
}

} // namespace nivola::test
