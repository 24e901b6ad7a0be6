/*
 * Builds the walk-through's view and cards on services the test controls and checks both their
 * state and the pixels they paint. open() puts a fresh view into the fixture, while settings,
 * events, clock and thumbnails stay the same for the whole test, so a second view starts from what
 * the first one stored. Tests move on by pressing the primary button or the flow behind it, then
 * run the event loop before they look at widgets, because a page's widgets and texts change with
 * the step. Thumbnails are decoded in the background, so tests that judge a thumbnail's pixels
 * wait for it first.
 */
#include "onboarding/decoration_pictures.h"
#include "onboarding/language_card.h"
#include "onboarding/layer.h"
#include "onboarding/onboarding_pages.h"
#include "onboarding/onboarding_view.h"
#include "onboarding/wallpaper_card.h"

#include "core/app_settings.h"
#include "core/core_fixtures.h"
#include "core/language_choice.h"
#include "kit/capsule_button.h"
#include "kit/file_thumbnails.h"
#include "support/manual_compositor.h"
#include "support/qt_printers.h"
#include "support/wait.h"
#include "texts/strings.h"
#include "windows/main_view.h"
#include "windows/tab_services.h"

#include <QEnterEvent>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace nivola::onboarding {
namespace {

using namespace Qt::StringLiterals;

// The row starts are indexes into the list of papers, so a last row may be short: ten papers at
// four per row start rows at 0, 4 and 8, and the third row holds two.
TEST(WallpaperGridShape, RowsFollowTheNumberOfPapers)
{
    struct Case {
        int papers;
        int perRow;
        double width;
        std::vector<int> rows;
    };
    // Sixteen papers take six per row, where a card gets (720 - 80) / 6, about 106.7, instead of
    // 155. No papers at all still give three per row and a width, but no row starts.
    for (const Case& c : {Case{9, 3, 155, {0, 3, 6}}, Case{10, 4, 155, {0, 4, 8}}, Case{6, 3, 155, {0, 3}},
             Case{16, 6, (720.0 - 80) / 6, {0, 6, 12}}, Case{0, 3, 155, {}}}) {
        const WallpaperGrid grid = WallpaperGrid::of(c.papers);
        EXPECT_EQ(grid.perRow, c.perRow) << c.papers;
        EXPECT_DOUBLE_EQ(grid.cardWidth, c.width) << c.papers;
        EXPECT_EQ(grid.rowStarts, c.rows) << c.papers;
    }
}

class OnboardingViewTest : public windows::TabTest {
protected:
    // The order matters: the view goes first, then the pool finishes what is still running while
    // the base fixture's thumbnails and settings are alive. The language is put back to English
    // because a test may have chosen another one, which would change the texts the next test
    // expects.
    ~OnboardingViewTest() override
    {
        m_view.reset();
        QThreadPool::globalInstance()->waitForDone();
        setCurrentLanguage(Language::en);
    }

    // A paper whose picture is a real file of 320 × 200 pixels, and one whose file is missing.
    std::vector<Paper> papers()
    {
        // The two papers fail differently: "snow" loads, while "rain" is a known id whose file
        // cannot be read. An id in neither, such as "nothing" below, stands for a paper that is
        // not listed.
        QImage picture(320, 200, QImage::Format_RGB32);
        picture.fill(QColor(200, 30, 30));
        const QString file = folder.filePath(u"red.png"_s);
        picture.save(file);
        const auto paper = [](const QString& id, const QString& path) {
            Paper made;
            made.id = id;
            made.name = id;
            made.picture = path;
            return made;
        };
        return {paper(u"snow"_s, file), paper(u"rain"_s, folder.filePath(u"missing.jpg"_s))};
    }

    // `still`: the desktop asks for less motion.
    OnboardingView& open(bool still = true)
    {
        // The new view is built before the assignment destroys the old one, so for a moment both
        // exist on the same services. `still` is captured by value because the view keeps the
        // function after this call has returned.
        m_view = std::make_unique<OnboardingView>(OnboardingView::Services{
            settings, events, clock, m_compositor, thumbnails, papers(), [still] { return still; }});
        m_view->show();
        QCoreApplication::processEvents();
        return *m_view;
    }

    test::ManualCompositor m_compositor;
    std::unique_ptr<OnboardingView> m_view;
};

// What `widget` draws over nothing.
QImage drawn(QWidget& widget)
{
    // The picture starts clear and the flags leave out the window background, so the alpha read
    // from it is what the widget and its children painted.
    QImage picture(widget.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    widget.render(&picture, {}, {}, QWidget::DrawChildren);
    return picture;
}

TEST_F(OnboardingViewTest, CardsTakeTheirSizeAndLoadTheirThumbnail)
{
    // Four cards cover the cases: a tile of a given width, a backdrop without one, an id not in
    // the list and a picture that cannot be read.
    const std::vector<Paper> list = papers();
    WallpaperCard tile(u"snow"_s, 200.0, list, thumbnails);
    WallpaperCard backdrop(u"snow"_s, std::nullopt, list, thumbnails);
    WallpaperCard unknown(u"nothing"_s, 200.0, list, thumbnails);
    WallpaperCard unreadable(u"rain"_s, 200.0, list, thumbnails);
    // A width of 200 gives a height of 125, the 16 to 10 of the picture. The thumbnail is asked
    // for at 400 pixels, twice the width.
    EXPECT_EQ(tile.size(), QSize(200, 125));
    EXPECT_DOUBLE_EQ(tile.radius(), 9);
    EXPECT_EQ(tile.pixelSize(), 400);
    EXPECT_FALSE(tile.darkens());
    EXPECT_DOUBLE_EQ(backdrop.radius(), 20);
    EXPECT_EQ(backdrop.pixelSize(), 1600);
    EXPECT_TRUE(backdrop.darkens());

    ASSERT_TRUE(test::waitUntil([&] { return tile.image().has_value(); }));
    // The thumbnail is decoded scaled to the card, never larger than the file.
    EXPECT_EQ(tile.image()->size(), QSize(320, 200));
    // First the workers finish, then the event loop delivers what they posted to this thread.
    // Without both steps the next two checks could pass just because no answer had arrived yet.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_FALSE(unknown.image());
    EXPECT_FALSE(unreadable.image());

    // The thumbnail shows inside the border; an empty card only its faint fill.
    const QImage shown = drawn(tile);
    const QColor middle = shown.pixelColor(shown.width() / 2, shown.height() / 2);
    // The file is filled with red 200 and green 30; the limits leave room for scaling and for what
    // the card paints over it.
    EXPECT_GT(middle.red(), 150);
    EXPECT_LT(middle.green(), 80);
    const QImage empty = drawn(unknown);
    EXPECT_LT(empty.pixelColor(empty.width() / 2, empty.height() / 2).alpha(), 40);
    EXPECT_GT(empty.pixelColor(empty.width() / 2, 0).alpha(), 100) << "the white border";
    // Only the backdrop darkens towards its bottom.
    backdrop.resize(400, 300);
    const QImage shade = drawn(backdrop);
    EXPECT_LT(shade.pixelColor(200, 280).lightness(), shade.pixelColor(200, 40).lightness());
    // Empty cards of one size share their picture, a backdrop keeping its shade and wider corners.
    WallpaperCard emptyBackdrop(u"nothing"_s, std::nullopt, list, thumbnails);
    // The backdrop gets the tile's size on purpose: a shared picture looked up by size alone would
    // give both cards the same one.
    emptyBackdrop.resize(unknown.size());
    const QImage emptyShade = drawn(emptyBackdrop);
    // The point (100, 120) lies five pixels above the bottom of a 200 × 125 card, where the shade
    // is strong.
    EXPECT_LT(emptyShade.pixelColor(100, 120).lightness(), empty.pixelColor(100, 120).lightness());
    // Drawing the tile again after the backdrop shows that the backdrop's picture did not take the
    // place of the tile's.
    EXPECT_EQ(drawn(unknown), empty);
}

// Every text of `view` that is shown lies inside it and has the room its lines need.
void expectNoTextCut(QWidget& view, const std::string& where)
{
    for (QLabel* label : view.findChildren<QLabel*>()) {
        // isVisibleTo asks whether the label would show if the view did, so labels hidden inside
        // the view are skipped whatever the state of the window.
        if (!label->isVisibleTo(&view) || label->text().isEmpty())
            continue;
        // Label positions are relative to their own parents, so they are mapped to the view before
        // the two rectangles are compared.
        const QRect inView(label->mapTo(&view, QPoint(0, 0)), label->size());
        EXPECT_TRUE(view.rect().contains(inView)) << where << ": " << label->text().toStdString();
        // A wrapping label can always be made narrower at the cost of more lines, so it is judged
        // by the height it needs at its present width. A label on one line is judged by its width.
        if (label->wordWrap())
            EXPECT_LE(label->heightForWidth(label->width()), label->height())
                << where << ": " << label->text().toStdString();
        else
            EXPECT_LE(label->sizeHint().width(), label->width()) << where << ": " << label->text().toStdString();
    }
}

TEST_F(OnboardingViewTest, EveryPageFitsItsTextsInEnglishGermanAndRussian)
{
    // The language is stored before the view is built, so the page's first layout already uses it.
    // Longer words in one language are what may overflow a layout that fits another.
    for (const Language language : {Language::en, Language::de, Language::ru}) {
        settings.setLanguage(language);
        OnboardingView& view = open();
        view.flow().back(); // a stored language opens on the welcome page
        for (int step = 0; step <= OnboardingFlow::doneIndex(); ++step) {
            // Step 0 needs no press, and each later step presses until it is reached. The
            // assertion below catches a press that skips a page.
            while (view.flow().step() < step)
                view.flow().pressPrimary();
            QCoreApplication::processEvents();
            ASSERT_EQ(view.flow().step(), step);
            expectNoTextCut(view, rawValue(language).toStdString() + " page " + std::to_string(step));
        }
    }
}

// The step the effect pages come to first.
int firstEffectStep()
{
    // The index in the list of pages is used as the step number, so this holds as long as the flow
    // visits the pages in list order. With no effect page the result would be the number of pages.
    const std::vector<OnboardingPage> pages = OnboardingFlow::pages();
    const auto first = std::ranges::find(pages, OnboardingPage::Kind::effect, &OnboardingPage::kind);
    return int(first - pages.begin());
}

// WCAG's relative luminance of an sRGB colour.
double luminance(const QColor& colour)
{
    // White gives 1 and black 0, which makes the greatest contrast (1 + 0.05) / (0 + 0.05) = 21.
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

// The lowest contrast of white at `opacity` over what `picture` shows inside `area`.
double leastContrast(const QImage& picture, const QRect& area, double opacity)
{
    // The search starts at the greatest possible ratio, so an empty area returns 21 and passes any
    // limit.
    double least = 21;
    // QRect's bottom() and right() are the last row and column inside it, hence <=.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor under = picture.pixelColor(x, y);
            // Blends white over one channel: at opacity 0.8 a channel of 0.5 becomes 0.8 + 0.2 ×
            // 0.5 = 0.9. The text is thus never darker than what lies under it, and its luminance
            // can stay on top of the ratio.
            const auto over = [&](double c) { return opacity + (1 - opacity) * c; };
            const QColor text
                = QColor::fromRgbF(float(over(under.redF())), float(over(under.greenF())), float(over(under.blueF())));
            least = std::min(least, (luminance(text) + 0.05) / (luminance(under) + 0.05));
        }
    }
    return least;
}

// Every effect page's decoration stands whole over the card's corner: nothing it is drawn in
// cuts it short.
TEST_F(OnboardingViewTest, TheEffectPagesDrawTheirCornerDecorationsWhole)
{
    // The view may open past the first page, and going back lets the walk start before the effect
    // pages. Each round then presses on to its own page, which takes the effect pages to follow
    // one another without a gap.
    OnboardingView& view = open();
    view.flow().back();
    for (std::size_t effect = 0; effect < OnboardingFlow::effects.size(); ++effect) {
        SCOPED_TRACE(effect);
        while (view.flow().step() < firstEffectStep() + int(effect))
            view.flow().pressPrimary();
        QCoreApplication::processEvents();
        auto* corner = view.body()->findChild<QWidget*>(u"corner decoration"_s);
        ASSERT_NE(corner, nullptr);
        // Where it draws: its pixels that are not clear.
        QImage drawn(corner->size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        // With no flags set, neither the background nor child widgets are painted, so the ink
        // found is the decoration's own.
        corner->render(&drawn, {}, {}, QWidget::RenderFlags());
        // Grows pixel by pixel to the box around everything painted; an alpha of 8 out of 255 or
        // less counts as clear.
        QRect inked;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (qAlpha(drawn.pixel(x, y)) > 8)
                    inked |= QRect(x, y, 1, 1);
        ASSERT_FALSE(inked.isEmpty());
        const QRect shown(corner->mapTo(&view, inked.topLeft()), inked.size());
        // Qt clips a widget to each of its ancestors, so the inked box must fit into every one of
        // them up to the view, not just into its direct parent.
        for (const QWidget* around = corner->parentWidget(); around; around = around->parentWidget()) {
            const QRect room(around->mapTo(&view, QPoint(0, 0)), around->size());
            EXPECT_TRUE(room.contains(shown)) << "cut by " << around->metaObject()->className();
            if (around == &view)
                break;
        }
    }
}

// On a card of pale snow, "1 of 6" and the name under it read at least at 3 : 1.
TEST_F(OnboardingViewTest, TheEffectPagesLinesReadOnAPaleCard)
{
    // White text straight on this colour would have a contrast of only about 1.07 : 1, so the 3 :
    // 1 below can be reached only if the card darkens the picture behind its lines.
    QImage snow(320, 200, QImage::Format_RGB32);
    snow.fill(QColor(244, 247, 252));
    const QString file = folder.filePath(u"snow.png"_s);
    ASSERT_TRUE(snow.save(file));
    Paper paper;
    paper.id = u"snow"_s;
    paper.name = u"snow"_s;
    paper.picture = file;
    // open() would bring its own red paper, so this view is built here with the pale one as its
    // only paper.
    m_view = std::make_unique<OnboardingView>(
        OnboardingView::Services{settings, events, clock, m_compositor, thumbnails, {paper}, [] { return true; }});
    m_view->show();
    OnboardingView& view = *m_view;
    view.flow().back();
    while (view.flow().step() < firstEffectStep())
        view.flow().pressPrimary();
    QCoreApplication::processEvents();
    auto* card = view.body()->findChild<WallpaperCard*>();
    ASSERT_NE(card, nullptr);
    // Until the thumbnail is there the card paints its empty look, and the contrast would be
    // measured against the wrong background.
    ASSERT_TRUE(test::waitUntil([&] { return card->image().has_value(); }));

    const Strings::Onboarding& texts = strings(Language::en).onboarding;
    QLabel* step = nullptr;
    QLabel* name = nullptr;
    // The labels are found by their English texts, so a changed text fails at the assertions below
    // rather than measuring another label.
    for (QLabel* label : view.body()->findChildren<QLabel*>()) {
        if (label->text() == texts.step(1, 6))
            step = label;
        if (label->text() == strings(Language::en).weather.snow)
            name = label;
    }
    ASSERT_NE(step, nullptr);
    ASSERT_NE(name, nullptr);
    // What stands behind the lines, drawn without them.
    QWidget* lines = step->parentWidget();
    lines->hide();
    QImage behind(view.body()->size(), QImage::Format_ARGB32_Premultiplied);
    behind.fill(Qt::black);
    view.body()->render(&behind, {}, {}, QWidget::DrawChildren);
    lines->show();
    // Takes the box of the text itself, from the top left of the label's contents, because a label
    // can be wider than its words and would bring in pixels no letter stands on.
    const auto area = [&](const QLabel* label) {
        const QFontMetrics metrics(label->font());
        const QRect text(
            label->contentsRect().topLeft(), QSize(metrics.horizontalAdvance(label->text()), metrics.height()));
        return QRect(label->mapTo(view.body(), text.topLeft()), text.size());
    };
    // The step line is measured as white at 80 % and the name as full white; the less opaque line
    // takes on more of the pale card and has the harder case.
    EXPECT_GE(leastContrast(behind, area(step), 0.8), 3.0) << "the step";
    EXPECT_GE(leastContrast(behind, area(name), 1.0), 3.0) << "the name under it";
}

TEST_F(OnboardingViewTest, ReturnPressesThePrimaryButtonAndTheBarFollowsThePage)
{
    OnboardingView& view = open();
    ASSERT_EQ(view.flow().step(), 0);
    EXPECT_EQ(view.backButton(), nullptr);
    EXPECT_EQ(view.primaryButton()->text(), u"Next"_s);
    view.activateWindow();
    // The key goes to the view and not to the button, so it is the view that has to pass Return
    // on.
    QTest::keyClick(&view, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.flow().step(), 1);
    EXPECT_EQ(view.primaryButton()->text(), u"Show me"_s);
    ASSERT_NE(view.backButton(), nullptr);
    EXPECT_EQ(view.backButton()->text(), u"Back"_s);
    // The button is asked for again on each pass instead of being kept, since a new page may bring
    // a new one.
    while (view.flow().step() < OnboardingFlow::doneIndex())
        view.primaryButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(view.primaryButton()->text(), u"OK, got it"_s);
    EXPECT_EQ(view.backButton(), nullptr);
}

TEST_F(OnboardingViewTest, ANewPageFadesInRisingUnlessTheDesktopAsksForLessMotion)
{
    // The moving case comes first. The starting step is read from each view and not assumed,
    // because the second one opens with settings the first has already used.
    for (const bool still : {false, true}) {
        OnboardingView& view = open(still);
        const int first = view.flow().step();
        view.primaryButton()->click();
        QCoreApplication::processEvents();
        ASSERT_EQ(view.flow().step(), first + 1);
        // With less motion the new page stands at once: no progress to follow and no effect on the
        // body.
        if (still) {
            EXPECT_FALSE(view.transitioning());
            EXPECT_EQ(view.body()->graphicsEffect(), nullptr);
            continue;
        }
        EXPECT_TRUE(view.transitioning());
        ASSERT_NE(view.body()->graphicsEffect(), nullptr);
        // The clock moves only by hand, so a tenth of a second lands inside the transition on a
        // machine of any speed. The bounds are wide enough to leave the easing curve free.
        clock.advance(0.1);
        EXPECT_GT(view.transitionProgress(), 0.1);
        EXPECT_LT(view.transitionProgress(), 0.9);
        drawn(view); // half way, through both pages' fades

        // A press on the way finishes the change and plays the next one.
        view.primaryButton()->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(view.flow().step(), first + 2);
        EXPECT_TRUE(view.transitioning());
        // Two seconds lie well past the end of the transition. Afterwards the effects must be
        // gone, because a widget with a graphics effect keeps being painted through an extra
        // picture.
        clock.advance(2);
        EXPECT_FALSE(view.transitioning());
        EXPECT_DOUBLE_EQ(view.transitionProgress(), 1);
        EXPECT_EQ(view.body()->graphicsEffect(), nullptr);
        EXPECT_EQ(view.company()->graphicsEffect(), nullptr);
        EXPECT_TRUE(view.body()->isVisibleTo(&view));
        expectNoTextCut(view, "after the change");
    }
}

TEST_F(OnboardingViewTest, WhatTheNextPageBorrowsIsDrawnWhileThePageShows)
{
    OnboardingView& view = open();
    ASSERT_EQ(view.flow().step(), 0);
    const DecorationPictures& decorations = view.decorationPictures();
    // Pictures are prepared in advance, so the test waits for that work before it asks what is
    // held.
    view.waitForPicturesAhead();
    for (const Decoration kind : {Decoration::gift, Decoration::redBauble, Decoration::goldBauble})
        EXPECT_TRUE(decorations.holds(kind)) << "the welcome page's";
    const std::vector<OnboardingPage> pages = OnboardingFlow::pages();
    while (view.flow().step() < OnboardingFlow::doneIndex()) {
        view.waitForPicturesAhead();
        // The loop stops before the last page, so step + 1 is at most doneIndex().
        const OnboardingPage& next = pages[std::size_t(view.flow().step()) + 1];
        // An effect page needs the decoration of its own effect, while a feature page needs the
        // gift.
        if (next.kind == OnboardingPage::Kind::effect) {
            EXPECT_TRUE(decorations.holds(effectDecoration(next.effect))) << "before page " << view.flow().step() + 1;
        }
        if (next.kind == OnboardingPage::Kind::feature) {
            EXPECT_TRUE(decorations.holds(Decoration::gift));
        }
        view.primaryButton()->click();
        QCoreApplication::processEvents();
    }
}

TEST_F(OnboardingViewTest, ALanguageCardBrightensUnderThePointerAndBack)
{
    LanguageCard card(Language::de, false);
    card.resize(card.size());
    // Reads the alpha in the middle column, six pixels below the top. The card is drawn over
    // nothing, so a brighter fill shows as a higher alpha.
    const auto fill = [&card] { return qAlpha(drawn(card).pixel(LanguageCard::side / 2, 6)); };
    const int rest = fill();
    // The events are sent straight to the card, so the result does not depend on where the real
    // pointer is.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QCoreApplication::sendEvent(&card, &enter);
    ASSERT_TRUE(card.over());
    EXPECT_GT(fill(), rest);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&card, &leave);
    EXPECT_EQ(fill(), rest);
}

TEST_F(OnboardingViewTest, ChoosingALanguageRewritesThePageAndKeepsTheStep)
{
    OnboardingView& view = open();
    const auto cards = view.body()->findChildren<LanguageCard*>();
    ASSERT_EQ(cards.size(), 14);
    const auto picked = std::ranges::count_if(cards, [](const LanguageCard* card) { return card->picked(); });
    EXPECT_EQ(picked, 1);
    const auto german = std::ranges::find(cards, Language::de, &LanguageCard::language);
    ASSERT_NE(german, cards.end());
    (*german)->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(settings.language(), Language::de);
    EXPECT_EQ(view.flow().step(), 0);
    EXPECT_EQ(view.primaryButton()->text(), strings(Language::de).onboarding.next);
    // The cards are looked up again because the page was rewritten; the pointers in `cards` may no
    // longer be valid.
    const auto now = view.body()->findChildren<LanguageCard*>();
    const auto mark = std::ranges::find_if(now, [](const LanguageCard* card) { return card->picked(); });
    ASSERT_NE(mark, now.end());
    EXPECT_EQ((*mark)->language(), Language::de);
    // The choice is stored at once, but the press on a card alone records no such event.
    EXPECT_FALSE(events.names().contains(u"language picked"_s));
}

TEST_F(OnboardingViewTest, TheMainWindowShowsTheWalkThroughUntilItIsFinished)
{
    // The last service is left empty, so this view has no function to ask about motion. The window
    // hands in the parent, which then owns the view.
    const auto make = [this](QWidget* parent) -> QWidget* {
        return new OnboardingView({settings, events, clock, m_compositor, thumbnails, papers(), {}}, parent);
    };
    windows::MainView window(services, make);
    window.show();
    QCoreApplication::processEvents();
    auto* view = qobject_cast<OnboardingView*>(window.onboarding());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(window.home(), nullptr);
    EXPECT_EQ(window.size(), OnboardingView::size);
    EXPECT_EQ(settings.weather(), ScreenWeather::snow); // the first page plays snow

    // The loop only reaches the last page; it takes one more press there to finish. The window
    // changes over to its home once events have run.
    while (view->flow().step() < OnboardingFlow::doneIndex())
        view->primaryButton()->click();
    view->primaryButton()->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(settings.seenWelcome());
    EXPECT_EQ(window.onboarding(), nullptr);
    EXPECT_NE(window.home(), nullptr);
    // Counted and not just looked for, so finishing twice would fail.
    EXPECT_EQ(events.names().count(u"onboarding finished"_s), 1);
}

TEST_F(OnboardingViewTest, MinimisingAnyWindowPausesTheWeather)
{
    OnboardingView& view = open();
    // Step 3 is a page that plays rain, which gives the test a weather to lose and get back.
    while (view.flow().step() < 3)
        view.primaryButton()->click();
    ASSERT_EQ(settings.weather(), ScreenWeather::rain);
    // A separate top-level window with no tie to the view, so the pause must come from watching
    // the windows of the whole application.
    QWidget other;
    other.show();
    other.setWindowState(Qt::WindowMinimized);
    QCoreApplication::processEvents();
    EXPECT_EQ(settings.weather(), std::nullopt);
    other.setWindowState(Qt::WindowNoState);
    QCoreApplication::processEvents();
    EXPECT_EQ(settings.weather(), ScreenWeather::rain);
}

} // namespace
} // namespace nivola::onboarding
