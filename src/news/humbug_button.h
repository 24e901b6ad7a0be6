#pragma once

#include "news/layer.h"
#include "news/news_button.h"

namespace nivola::news {

// Dark red on pale pink: the news panel's no, beside a `BerryButton`.
class HumbugButton final : public NewsButton {
    Q_OBJECT
public:
    static const QColor label; // (0.62, 0.14, 0.2)
    static const QColor fill; // (0.98, 0.91, 0.91)

    explicit HumbugButton(const QString& text, QWidget* parent = nullptr);
};

} // namespace nivola::news
