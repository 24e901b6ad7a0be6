#pragma once

#include "news/layer.h"
#include "news/news_button.h"

namespace nivola::news {

// White on berry: the news panel's yes and Next.
class BerryButton final : public NewsButton {
    Q_OBJECT
public:
    static const QColor fill; // (0.8, 0.13, 0.2)

    explicit BerryButton(const QString& text, QWidget* parent = nullptr);
};

} // namespace nivola::news
