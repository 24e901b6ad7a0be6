/*
 * Builds the widget tree for one page of the walk-through, with makePageBody() choosing the
 * builder by the page's kind. Text pages are a column between two stretches, filled through
 * stack() and line(). Effect and feature pages are a PicturePage: a card, a dark veil, an optional
 * scene and a column of lines, placed by hand in resizeEvent(). Builders therefore set the corner,
 * scene and line width before the page gets its size. Texts are read from the current language
 * while building, so a page keeps its wording until it is built again.
 */
#include "onboarding/onboarding_pages.h"

#include "core/app_settings.h"
#include "core/language_choice.h"
#include "core/titles.h"
#include "kit/figure/alpha_blur.h"
#include "kit/kit_colours.h"
#include "kit/logo.h"
#include "kit/symbols.h"
#include "kit/text_label.h"
#include "news/rounded_font.h"
#include "onboarding/language_card.h"
#include "onboarding/layer.h"
#include "onboarding/menu_bar_sketch.h"
#include "onboarding/wallpaper_card.h"
#include "texts/language.h"
#include "texts/strings.h"

#include <QBoxLayout>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>

namespace nivola::onboarding {

using namespace Qt::StringLiterals;

namespace {

constexpr double tertiaryOpacity = 0.35;
constexpr int pictureInset = 28;
constexpr int lineWidth = 440; // of a feature page's title and line

// Looks the language up on each call instead of keeping the reference, so the next page built
// after a language change gets the new texts.
const Strings::Onboarding& texts()
{
    return strings(currentLanguage()).onboarding;
}

TextLabel* line(const QString& text, double size, QFont::Weight weight, const QColor& colour, QWidget* parent)
{
    auto* label = textLabel(text, int(size), weight, colour, parent);
    // textLabel() takes a whole number of points; setting the font again applies the rounded face
    // at the unrounded size.
    label->setFont(roundedFont(size, weight));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}

QColor secondary()
{
    return withOpacity(Qt::white, secondaryOpacity);
}

// Adds `widget` to a centred column `gap` points below what came before it. Lines take the
// column's whole width and centre their text, so they wrap only where the column ends.
void stack(QVBoxLayout& column, QWidget* widget, int gap)
{
    if (gap > 0)
        column.addSpacing(gap);
    if (qobject_cast<QLabel*>(widget))
        column.addWidget(widget);
    else
        column.addWidget(widget, 0, Qt::AlignHCenter);
}

// Starts a column with a stretch at its top and hands it back through `column`. The caller has to
// end it with a second stretch: the two share the spare height, which is what centres the content.
// Spacing is zero so that the gaps given to stack() are exact.
QWidget* textPage(QWidget* parent, QVBoxLayout*& column)
{
    auto* page = new QWidget(parent);
    column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch();
    return page;
}

QWidget* languagePage(const PageServices& services, QWidget* parent)
{
    QVBoxLayout* column = nullptr;
    QWidget* page = textPage(parent, column);
    stack(*column, new Logo(72, page), 0);
    stack(*column, line(texts().languageTitle, 32, QFont::Bold, Qt::white, page), 30);
    stack(*column, line(texts().languageNote, 15, QFont::Normal, secondary(), page), 10);
    column->addSpacing(28);
    const auto languages = allCases<Language>();
    // Takes the address of the settings object itself, not of `services`, because the click
    // handlers below keep it after this function returns. The settings must outlive the page.
    AppSettings* settings = &services.settings;
    // Rows hold up to seven cards. With 16 languages they would start at 0, 7 and 14, and the last
    // would hold two cards, centred by the stretches at both ends of the row.
    for (std::size_t start = 0; start < languages.size(); start += 7) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        row->addStretch();
        for (std::size_t i = start; i < std::min(start + 7, languages.size()); ++i) {
            const Language language = languages[i];
            auto* card = new LanguageCard(language, language == settings->language(), page);
            // `page` is the connection's context, so the handler goes when the page does. The
            // language is captured by value, one per card. The card's chosen state is computed
            // once, above, and this handler does not update it.
            QObject::connect(
                card, &LanguageCard::clicked, page, [settings, language] { settings->setLanguage(language); });
            row->addWidget(card);
        }
        row->addStretch();
        if (start > 0)
            column->addSpacing(10);
        column->addLayout(row);
    }
    column->addStretch();
    return page;
}

QWidget* welcomePage(QWidget* parent)
{
    QVBoxLayout* column = nullptr;
    QWidget* page = textPage(parent, column);
    stack(*column, new Logo(96, page), 0);
    stack(*column, line(texts().welcomeTitle, 36, QFont::Bold, Qt::white, page), 34);
    stack(*column, line(texts().welcomeLine, 15, QFont::Normal, secondary(), page), 10);
    column->addStretch();
    return page;
}

QWidget* wallpapersPage(const PageServices& services, QWidget* parent)
{
    QVBoxLayout* column = nullptr;
    QWidget* page = textPage(parent, column);
    stack(*column, line(texts().wallpapersTitle, 32, QFont::Bold, Qt::white, page), 0);
    stack(*column, line(texts().wallpapersLine, 15, QFont::Normal, secondary(), page), 10);
    const WallpaperGrid grid = WallpaperGrid::of(int(services.papers.size()));
    for (std::size_t r = 0; r < grid.rowStarts.size(); ++r) {
        auto* row = new QHBoxLayout;
        row->setSpacing(int(WallpaperGrid::cellGap));
        row->addStretch();
        const int start = grid.rowStarts[r];
        // The last row may be short: 14 papers at five per row start at 0, 5 and 10, and the last
        // row ends at 14 rather than 15.
        const int end = std::min(start + grid.perRow, int(services.papers.size()));
        for (int i = start; i < end; ++i) {
            const Paper& paper = services.papers[std::size_t(i)];
            auto* cell = new QVBoxLayout;
            cell->setSpacing(6);
            cell->addWidget(new WallpaperCard(paper.id, grid.cardWidth, services.papers, services.thumbnails, page), 0,
                Qt::AlignHCenter);
            auto* name = line(title(paper), 12, QFont::Medium, secondary(), page);
            // Holds the name to its card's width, so a long title wraps beneath its own card
            // instead of pushing the neighbouring cards apart.
            name->setFixedWidth(int(grid.cardWidth));
            cell->addWidget(name, 0, Qt::AlignHCenter);
            row->addLayout(cell);
        }
        row->addStretch();
        // The first row stands 18 points below the line of text; later rows use the grid's own,
        // smaller gap of 12.
        column->addSpacing(r == 0 ? 18 : int(WallpaperGrid::rowGap));
        column->addLayout(row);
    }
    stack(*column, line(texts().wallpapersNote, 12, QFont::Normal, withOpacity(Qt::white, tertiaryOpacity), page), 14);
    column->addStretch();
    return page;
}

QWidget* donePage(QWidget* parent)
{
    QVBoxLayout* column = nullptr;
    QWidget* page = textPage(parent, column);
    stack(*column, line(texts().doneTitle, 36, QFont::Bold, Qt::white, page), 0);
    stack(*column, line(texts().doneLine, 15, QFont::Normal, secondary(), page), 10);
    // The sketch's own height holds the arrow hanging below its strip, and the gap to the note.
    stack(*column, new MenuBarSketch(page), 34);
    stack(*column, line(texts().doneNote, 13, QFont::Normal, secondary(), page), 0);
    column->addStretch();
    return page;
}

// The card's paper id and the function that draws the symbol beside the effect's name.
struct EffectLook {
    const char* paper;
    void (*symbol)(QPainter&, const QRectF&, const QColor&);
};

// The paper need not share the effect's name: sakura lies on "stars" and starfall on "sky". A
// value outside the listed cases falls back to the look of snow.
EffectLook effectLook(ScreenWeather effect)
{
    switch (effect) {
    case ScreenWeather::snow:
        return {"snow", &drawSnowflake};
    case ScreenWeather::rain:
        return {"rain", &drawRainCloud};
    case ScreenWeather::sakura:
        return {"stars", &drawFlower};
    case ScreenWeather::leaves:
        return {"autumn", &drawLeaf};
    case ScreenWeather::fireflies:
        return {"fireflies", &drawSparkles};
    case ScreenWeather::starfall:
        return {"sky", &drawMoonAndStars};
    }
    return {"snow", &drawSnowflake};
}

std::pair<QString, QString> pitchAndTry(ScreenWeather effect)
{
    const Strings::Onboarding& t = texts();
    switch (effect) {
    case ScreenWeather::snow:
        return {t.snowPitch, t.snowTry};
    case ScreenWeather::rain:
        return {t.rainPitch, t.rainTry};
    case ScreenWeather::sakura:
        return {t.sakuraPitch, t.sakuraTry};
    case ScreenWeather::leaves:
        return {t.leavesPitch, t.leavesTry};
    case ScreenWeather::fireflies:
        return {t.firefliesPitch, t.firefliesTry};
    case ScreenWeather::starfall:
        return {t.starfallPitch, t.starfallTry};
    }
    return {};
}

std::pair<QString, QString> featureTexts(Feature feature)
{
    const Strings::Onboarding& t = texts();
    switch (feature) {
    case Feature::dressUp:
        return {t.dressTitle, t.dressLine};
    case Feature::train:
        return {t.trainTitle, t.trainLine};
    case Feature::yeti:
        return {t.yetiTitle, t.yetiLine};
    case Feature::santa:
        return {t.santaTitle, t.santaLine};
    }
    return {};
}

// A symbol drawn by code in front of the effect's name.
class SymbolMark final : public QWidget {
public:
    SymbolMark(void (*draw)(QPainter&, const QRectF&, const QColor&), int size, QWidget* parent)
        : QWidget(parent)
        , m_draw(draw)
    {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The inset of 2 points on each side leaves room for smoothed edges; a mark of 34 points
        // draws its symbol in a square of 30.
        m_draw(painter, QRectF(rect()).adjusted(2, 2, -2, -2), Qt::white);
    }

private:
    void (*m_draw)(QPainter&, const QRectF&, const QColor&);
};

// A decoration turned 12 degrees, 58 points high, over the card's top-right corner.
class CornerDecoration final : public QWidget {
public:
    static constexpr double height = 58;
    static constexpr double turn = 12;

    CornerDecoration(QImage picture, QWidget* parent)
        : QWidget(parent)
        , m_picture(std::move(picture))
    {
        setObjectName(u"corner decoration"_s);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Keeps the picture's proportions at the fixed height. The picture must not be null, since
        // its height is the divisor here and in paintEvent().
        const double width = height * m_picture.width() / m_picture.height();
        // A square picture is 58 points wide and gets a widget of 81 by 81; turned 12 degrees it
        // spans about 69, so its corners are not cut off. PicturePage divides by the same 1.4 to
        // get the picture's width back, so the two must change together.
        setFixedSize(int(width * 1.4), int(height * 1.4)); // room for the turn
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const double width = height * m_picture.width() / m_picture.height();
        // Moving the origin to the middle first makes the picture turn about its own centre; the
        // rectangle drawn is centred on that origin.
        painter.translate(rect().center());
        painter.rotate(turn);
        painter.drawImage(QRectF(-width / 2, -height / 2, width, height), m_picture);
    }

private:
    QImage m_picture;
};

// A soft dark veil behind the white lines: on a pale card of snow their text keeps at least the
// contrast of 3 : 1 that large text asks for.
class TextScrim final : public QWidget {
public:
    static constexpr double strength = 0.55; // black, where it is whole
    static constexpr int padding = 28; // beyond the lines, before it starts to fade
    static constexpr double softness = 22; // points: the fade's Gaussian deviation
    static constexpr double cornerRadius = 24;

    explicit TextScrim(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // How far it reaches beyond the lines.
    static int reach() { return padding + AlphaBlur(softness).reach(); }
    // The card it lies on, in its own points: it is cut to the card's rounded shape.
    void setCard(const QRectF& card, double radius)
    {
        m_card.clear();
        m_card.addRoundedRect(card, radius, radius);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const double scale = devicePixelRatioF();
        const QSize pixels = (QSizeF(size()) * scale).toSize();
        // The blurred veil is kept and made again only when its size in device pixels changes,
        // which covers both a resize and a move to a screen of another scale. At scale 2 a veil of
        // 300 by 200 points is an image of 600 by 400.
        if (m_veil.size() != pixels) {
            QImage shape(pixels, QImage::Format_ARGB32_Premultiplied);
            shape.fill(Qt::transparent);
            {
                // The inner block ends this painter before the blur reads the image.
                QPainter painter(&shape);
                painter.setRenderHint(QPainter::Antialiasing);
                // What is left of reach() without the padding is the blur's own reach, so the
                // solid shape ends `padding` points beyond the lines and the blur spreads into the
                // clear margin around it.
                const double inset = (reach() - padding) * scale;
                const QRectF whole = QRectF(QPointF(0, 0), QSizeF(pixels)).adjusted(inset, inset, -inset, -inset);
                painter.setPen(Qt::NoPen);
                painter.setBrush(Qt::black);
                painter.drawRoundedRect(whole, cornerRadius * scale, cornerRadius * scale);
            }
            m_veil = blurredCoverage(shape, AlphaBlur(softness * scale), QColor::fromRgbF(0, 0, 0, strength));
            m_veil.setDevicePixelRatio(scale);
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The clip is applied while painting and is not part of the kept image, so a new card
        // shape costs no new blur.
        painter.setClipPath(m_card);
        painter.drawImage(QPointF(0, 0), m_veil);
    }

private:
    QImage m_veil;
    QPainterPath m_card;
};

// A card filling the page, with a column of white lines at its bottom-left corner over it.
class PicturePage final : public QWidget {
public:
    PicturePage(const QString& paper, const PageServices& services, double shadowOpacity, QWidget* parent)
        : QWidget(parent)
        , m_card(new WallpaperCard(paper, std::nullopt, services.papers, services.thumbnails, this))
        , m_scrim(new TextScrim(this))
        , m_lines(new QWidget(this))
    {
        m_column = new QVBoxLayout(m_lines);
        m_column->setContentsMargins(0, 0, 0, 0);
        m_column->setSpacing(0);
        auto* shadow = new QGraphicsDropShadowEffect(m_lines);
        shadow->setColor(QColor::fromRgbF(0, 0, 0, float(shadowOpacity)));
        shadow->setBlurRadius(8);
        shadow->setOffset(0, 0);
        // The effect sits on the container, so one shadow serves every line. Builders create
        // labels as children of the page, but adding them to this column's layout moves them into
        // the container, and so under the shadow.
        m_lines->setGraphicsEffect(shadow);
    }

    QVBoxLayout& column() { return *m_column; }
    // What stands over the card's top-right corner, 6 points right of it and 18 up.
    void setCorner(QWidget* corner) { m_corner = corner; }
    // Wrapped lines take up to `width` points; a wrapping label's own hint is far narrower.
    void setLinesWidth(int width) { m_linesWidth = width; }
    // A picture laid over the whole card, under the lines.
    void setScene(QWidget* scene)
    {
        m_scene = scene;
        // A scene is created after the lines and would cover them. This puts it directly below
        // them, and so above both the card and the veil. It must be a child of this page, as
        // stacking works among siblings.
        m_scene->stackUnder(m_lines);
    }

    // Where the card stands in the page.
    QRect cardArea() const { return rect().marginsRemoved(cornerRoom); }
    QWidget* corner() const { return m_corner; }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        const QRect card = cardArea();
        m_card->setGeometry(card);
        if (m_scene)
            m_scene->setGeometry(card);
        if (m_corner) {
            // The turned picture's centre where the unturned one, at the corner, would have it.
            const QSize room = m_corner->size();
            const double pictureWidth = room.width() / 1.4;
            // The 1 makes up for QRect::right() being the last pixel inside. With the card's top
            // at 24, the centre's height is 24 + 29 - 18 = 35; a square picture, turned, reaches
            // about 34.4 from its centre, so it just fits in the room above the card. To the right
            // it passes the card by about 11 of the 14 points kept.
            const QPointF centre(
                card.right() + 1 - pictureWidth / 2 + 6, card.top() + CornerDecoration::height / 2 - 18);
            m_corner->move((centre - QPointF(room.width(), room.height()) / 2).toPoint());
            m_corner->raise();
        }
        const QRect inner = card.adjusted(pictureInset, pictureInset, -pictureInset, -pictureInset);
        // Without a set width the lines take the width they ask for, limited to the card's inside.
        // With 440 set and 644 available, they get 440.
        const int width = std::min(inner.width(), m_linesWidth > 0 ? m_linesWidth : m_lines->sizeHint().width());
        // Wrapped text gets taller as it gets narrower, so the height is asked for at the width
        // just chosen.
        const int height = m_lines->hasHeightForWidth() ? m_lines->heightForWidth(width) : m_lines->sizeHint().height();
        // The bottom edge is fixed at the inset, so longer texts grow upwards.
        m_lines->setGeometry(inner.left(), inner.bottom() + 1 - height, width, height);
        const int reach = TextScrim::reach();
        m_scrim->setGeometry(m_lines->geometry().adjusted(-reach, -reach, reach, reach));
        // Needs the veil's new position, hence after its setGeometry(): the card's rectangle is
        // shifted into the veil's own coordinates, where the clip is applied.
        m_scrim->setCard(QRectF(card.translated(-m_scrim->pos())), WallpaperCard::backdropRadius);
    }

private:
    WallpaperCard* m_card;
    TextScrim* m_scrim;
    QWidget* m_corner = nullptr;
    QWidget* m_scene = nullptr;
    QWidget* m_lines;
    int m_linesWidth = 0;
    QVBoxLayout* m_column = nullptr;
};

QWidget* effectPage(ScreenWeather effect, const PageServices& services, QWidget* parent)
{
    const EffectLook look = effectLook(effect);
    auto* page = new PicturePage(QString::fromLatin1(look.paper), services, 0.4, parent);
    // Counted from 1 for the reader: snow is 1 and starfall 6.
    const auto position = std::ranges::find(OnboardingFlow::effects, effect) - OnboardingFlow::effects.begin() + 1;
    const Decoration kind = effectDecoration(effect);
    // Either an unset function or a picture that cannot be drawn leaves the corner empty; the page
    // still works without one.
    if (const auto picture = services.decoration ? services.decoration(kind) : std::nullopt)
        page->setCorner(new CornerDecoration(*picture, page));
    QVBoxLayout& column = page->column();
    auto* step = line(texts().step(int(position), int(OnboardingFlow::effects.size())), 12, QFont::DemiBold,
        withOpacity(Qt::white, 0.8), page);
    // Replaces the centring that line() sets; the other lines of the picture pages do the same.
    step->setAlignment(Qt::AlignLeft);
    column.addWidget(step);
    column.addSpacing(4);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    titleRow->addWidget(new SymbolMark(look.symbol, 34, page));
    auto* name = line(title(effect), 34, QFont::Bold, Qt::white, page);
    // Keeps the name on one line beside its symbol, and lets its full width count in the width the
    // lines ask for.
    name->setWordWrap(false);
    titleRow->addWidget(name);
    titleRow->addStretch();
    column.addLayout(titleRow);
    const auto [pitch, tryLine] = pitchAndTry(effect);
    column.addSpacing(6);
    auto* pitchLabel = line(pitch, 15, QFont::Normal, withOpacity(Qt::white, 0.9), page);
    pitchLabel->setAlignment(Qt::AlignLeft);
    column.addWidget(pitchLabel);
    column.addSpacing(8);
    auto* onScreen = line(texts().onScreen(tryLine), 12, QFont::Normal, withOpacity(Qt::white, 0.7), page);
    onScreen->setAlignment(Qt::AlignLeft);
    column.addWidget(onScreen);
    return page;
}

QWidget* featurePage(Feature feature, const PageServices& services, QWidget* parent)
{
    auto* page = new PicturePage(u"snow"_s, services, 0.45, parent);
    page->setScene(new FeatureScene(feature, services.reduceMotion, services.featurePictures, page));
    // The lines here wrap, so the page is given their width outright; the labels' maximum widths
    // below hold them to the same limit.
    page->setLinesWidth(lineWidth);
    QVBoxLayout& column = page->column();
    const auto [title, text] = featureTexts(feature);
    auto* titleLabel = line(title, 34, QFont::Bold, Qt::white, page);
    titleLabel->setAlignment(Qt::AlignLeft);
    titleLabel->setMaximumWidth(lineWidth);
    column.addWidget(titleLabel);
    column.addSpacing(6);
    auto* lineLabel = line(text, 15, QFont::Normal, withOpacity(Qt::white, 0.9), page);
    lineLabel->setAlignment(Qt::AlignLeft);
    lineLabel->setMaximumWidth(lineWidth);
    column.addWidget(lineLabel);
    return page;
}

} // namespace

WallpaperGrid WallpaperGrid::of(int count)
{
    WallpaperGrid grid;
    // A third of the count, rounded up, but at least 3, which keeps the grid to three rows: 6
    // papers give 3 per row, 10 give 4 and 14 give 5. No papers give no rows.
    grid.perRow = count + 2 < 9 ? 3 : (count + 2) / 3;
    // Shares out what the gaps leave. Four per row would allow (720 - 48) / 4 = 168, cut to 155;
    // five give (720 - 64) / 5 = 131.2.
    grid.cardWidth = std::min((area - cellGap * (grid.perRow - 1)) / grid.perRow, widest);
    for (int start = 0; start < count; start += grid.perRow)
        grid.rowStarts.push_back(start);
    return grid;
}

Decoration effectDecoration(ScreenWeather effect)
{
    // By the page's place among the effects.
    constexpr std::array<Decoration, 6> decorations{Decoration::santaHat, Decoration::holly, Decoration::wreath,
        Decoration::candyCane, Decoration::bells, Decoration::star};
    const auto position = std::ranges::find(OnboardingFlow::effects, effect) - OnboardingFlow::effects.begin();
    // The remainder keeps the index inside the array: an effect missing from the list has position
    // 6 and gets the first decoration.
    return decorations[std::size_t(position) % decorations.size()];
}

// Has to name the same kinds for which makePageBody() builds a PicturePage.
bool isPicturePage(const OnboardingPage& page)
{
    return page.kind == OnboardingPage::Kind::effect || page.kind == OnboardingPage::Kind::feature;
}

QWidget* makePageBody(const OnboardingPage& page, const PageServices& services, QWidget* parent)
{
    using Kind = OnboardingPage::Kind;
    switch (page.kind) {
    case Kind::language:
        return languagePage(services, parent);
    case Kind::welcome:
        return welcomePage(parent);
    case Kind::effect:
        return effectPage(page.effect, services, parent);
    case Kind::wallpapers:
        return wallpapersPage(services, parent);
    case Kind::feature:
        return featurePage(page.feature, services, parent);
    case Kind::done:
        return donePage(parent);
    }
    // A kind outside the cases gives a blank widget, so callers get a widget and not null.
    return new QWidget(parent);
}

} // namespace nivola::onboarding
