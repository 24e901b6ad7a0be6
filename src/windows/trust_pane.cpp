/*
 * Lays out a column of explanatory rows, whose links open in the user's browser. The two addresses
 * are read once, in the constructor, and decide which links exist; a missing address leaves its
 * link's pointer null. The row texts are also fixed at construction, while the privacy link picks
 * its language at each click.
 */
#include "windows/trust_pane.h"

#include "core/language_choice.h"
#include "core/service_addresses.h"
#include "kit/kit_colours.h"
#include "platform/case_names.h"
#include "texts/strings.h"
#include "windows/layer.h"
#include "windows/pane_row.h"
#include "windows/text_button.h"

#include <QBoxLayout>
#include <QDesktopServices>
#include <QLabel>

namespace nivola::windows {

using namespace Qt::StringLiterals;

namespace {

constexpr double trustTitleSize = 14.5;
constexpr double attributionSize = 12;
constexpr int attributionSpacing = 4;
constexpr double privacySize = 13.5;

} // namespace

QUrl privacyPage(const QUrl& site, Language language)
{
    if (site.isEmpty())
        return {};
    const std::string_view code = caseName(language);
    // A relative address replaces whatever follows the last slash of the site's path: a base
    // ending in "/app/" keeps that folder, one ending in "/app" loses it. The length is passed
    // along because a string_view need not end in a null.
    return site.resolved(QUrl(QString::fromLatin1(code.data(), qsizetype(code.size())) + u"/privacy"_s));
}

TrustPane::TrustPane(QWidget* parent)
    : QWidget(parent)
{
    const Strings::Settings& text = strings(currentLanguage()).settings;
    const QUrl site = siteBase();
    const QUrl attribution = weatherAttribution();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new PaneRow(new RowLabel(text.staysOnYourMac, text.staysOnYourMacDetail), nullptr, false, this));
    column->addWidget(
        new PaneRow(new RowLabel(text.whatTheAppTellsUs, text.whatTheAppTellsUsDetail), nullptr, false, this));

    QLabel* weatherTitle = paneText(text.matchMyWeather, trustTitleSize, QFont::Normal, 1.0, this);
    weatherTitle->setWordWrap(true);
    auto* line = new QWidget(this);
    auto* lineRow = new QHBoxLayout(line);
    lineRow->setContentsMargins(0, 0, 0, 0);
    lineRow->setSpacing(attributionSpacing);
    // The credit ends in a dot that leads to the link; without a link it ends at the name.
    QString credit = text.weatherAttribution;
    // The space and the dot are one character each, hence the chop of 2; a credit without that
    // ending stays whole.
    if (attribution.isEmpty() && credit.endsWith(u" \u00B7"_s))
        credit.chop(2);
    lineRow->addWidget(paneText(credit, attributionSize, QFont::Normal, tertiaryOpacity, line));
    if (!attribution.isEmpty()) {
        m_dataSources = new TextButton(text.dataSources, attributionSize, QFont::Normal, tertiaryOpacity, line);
        // The address is captured by value, since the local is gone by the time of a click.
        connect(
            m_dataSources, &QAbstractButton::clicked, this, [attribution] { QDesktopServices::openUrl(attribution); });
        lineRow->addWidget(m_dataSources);
    }
    // Takes up the spare width, keeping the credit and its link together at the left.
    lineRow->addStretch(1);
    column->addWidget(new PaneRow({weatherTitle, detailText(text.trustWeatherDetail, this), line}, false, this));

    column->addWidget(new PaneRow(new RowLabel(text.friendsTrust, text.friendsTrustDetail), nullptr, false, this));
    // The last flag is true just for the bottom row: this one without a site, otherwise the
    // privacy row below.
    column->addWidget(
        new PaneRow(new RowLabel(text.messagesTrust, text.messagesTrustDetail), nullptr, site.isEmpty(), this));
    if (!site.isEmpty()) {
        m_privacy = new TextButton(text.readPrivacy, privacySize, QFont::Medium, 1.0, this);
        // The language shown when clicked, so the page follows a change of language.
        connect(m_privacy, &QAbstractButton::clicked, this,
            [site] { QDesktopServices::openUrl(privacyPage(site, currentLanguage())); });
        column->addWidget(new PaneRow({m_privacy}, true, this));
    }
}

} // namespace nivola::windows
