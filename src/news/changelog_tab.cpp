/*
 * Builds the page of version cards once, in the constructor, and keeps plain pointers to them for
 * reading. Badge texts and dates are taken in the language current at that moment and handed to
 * each card as finished strings; nothing here rewrites them later. The two lookups are static, so
 * they work without a page.
 */
#include "news/changelog_tab.h"

#include "core/language_choice.h"
#include "news/changelog_card.h"
#include "news/changelog_dates.h"
#include "texts/strings.h"

#include <QBoxLayout>
#include <QScrollArea>

namespace nivola::news {

ChangelogTab::ChangelogTab(QWidget* parent)
    : QWidget(parent)
{
    const Language language = currentLanguage();
    // A card takes these by position, so their order must match the order of the kinds.
    const std::array<QString, 3> labels{kindLabel(Changelog::Change::Kind::new_),
        kindLabel(Changelog::Change::Kind::improved), kindLabel(Changelog::Change::Kind::fixed)};

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(margin, margin, margin, margin + bottomExtra);
    column->setSpacing(cardSpacing);
    const std::vector<Changelog::Version>& versions = Changelog::versions();
    m_cards.reserve(versions.size());
    for (const Changelog::Version& version : versions) {
        auto* card = new ChangelogCard(version, language, displayDate(version.date), labels, content);
        m_cards.push_back(card);
        column->addWidget(card);
    }
    // Takes the spare height when the cards are shorter than the window, so that they keep to the
    // top.
    column->addStretch(1);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    // The window's sky shows through.
    scroll->viewport()->setAutoFillBackground(false);
    // This has to come after setWidget(), which turns the content's background filling on.
    content->setAutoFillBackground(false);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(scroll);
}

QString ChangelogTab::kindLabel(Changelog::Change::Kind kind)
{
    const Strings::Home& home = strings(currentLanguage()).home;
    switch (kind) {
    case Changelog::Change::Kind::new_:
        return home.newLabel;
    case Changelog::Change::Kind::improved:
        return home.improvedLabel;
    case Changelog::Change::Kind::fixed:
        return home.fixedLabel;
    }
    // Reached only by a value outside the three kinds, which gets an empty text.
    return {};
}

QString ChangelogTab::displayDate(const QString& date)
{
    // One formatter per language for the whole process; the tab lives on the GUI thread alone.
    static ChangelogDates dates;
    return dates.displayDate(date, currentLanguage());
}

} // namespace nivola::news
