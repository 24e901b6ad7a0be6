#pragma once

#include "texts/language.h"
#include "windows/layer.h"

#include <QUrl>
#include <QWidget>

class QAbstractButton;

namespace nivola::windows {

// The privacy page of `language` under the web site `site`: empty when the build names no site.
QUrl privacyPage(const QUrl& site, Language language);

// What stays on the computer and what reaches the program's servers, in plain words, with the
// weather data's attribution and the full privacy policy a click away.
class TrustPane final : public QWidget {
    Q_OBJECT
public:
    explicit TrustPane(QWidget* parent = nullptr);

    // Null while the build names no such page.
    QAbstractButton* dataSourcesLink() const { return m_dataSources; }
    QAbstractButton* privacyLink() const { return m_privacy; }

private:
    QAbstractButton* m_dataSources = nullptr;
    QAbstractButton* m_privacy = nullptr;
};

} // namespace nivola::windows
