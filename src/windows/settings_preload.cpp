#include "windows/settings_preload.h"

#include "core/language_choice.h"
#include "windows/ground_strip.h"
#include "windows/layer.h"
#include "windows/pane_row.h"
#include "windows/settings_tab.h"

#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <cmath>

namespace nivola::windows {

namespace {

constexpr double letteringWidth = 420; // points: about a wrapped row label's width
constexpr double letteringHeight = 80;

bool loaded = false;

// Draws `texts` in `font` where no one sees it, as a label draws into its kept picture: the font
// and its fallbacks are loaded and the glyphs shaped and drawn at the window's scale.
void draw(const Lettering& lettering, double scale)
{
    QImage picture(int(std::ceil(letteringWidth * scale)), int(std::ceil(letteringHeight * scale)),
        QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(scale);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setFont(lettering.font);
    painter.setPen(Qt::white);
    for (const QString& text : lettering.texts)
        painter.drawText(QRectF(0, 0, letteringWidth, letteringHeight), Qt::TextWordWrap, text);
}

} // namespace

SettingsPreload::SettingsPreload(QWidget& view)
    : QObject(&view)
    , m_view(&view)
{
    if (loaded)
        return;
    // A text at a time: a text in a new script loads a font of its own.
    for (const Lettering& lettering : SettingsTab::lettering(view.font(), currentLanguage())) {
        for (const QString& text : lettering.texts) {
            m_steps.emplace_back(
                [this, one = Lettering{lettering.font, {text}}] { draw(one, m_view->devicePixelRatioF()); });
        }
    }
    // The strip spans the tab, which is as wide as the view.
    m_steps.emplace_back([this] { GroundStrip::bank(m_view->width(), m_view->devicePixelRatioF()); });
    QTimer::singleShot(0, this, &SettingsPreload::step);
}

bool SettingsPreload::done()
{
    return loaded;
}

void SettingsPreload::step()
{
    if (!m_view || m_next == m_steps.size())
        return;
    m_steps[m_next++]();
    if (m_next == m_steps.size()) {
        loaded = true;
        return;
    }
    QTimer::singleShot(0, this, &SettingsPreload::step);
}

} // namespace nivola::windows
