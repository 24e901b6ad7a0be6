/*
 * Stages a snow field into plain buffers and draws them with OpenGL, either whole onto a cleared
 * framebuffer or over the frame before. Staging packs the drifts into one float array: the records
 * first, then the columns and occluders they point at, then the pieces to draw; flakes and sprites
 * go into lists of their own. Drawing over erases the old points and the changed rectangles, then
 * draws the drifts there and the new points. What it compares with is the caller's SnowKept, which
 * has to describe the frame that the framebuffer holds and is brought up to date after drawing.
 */
#include "weather/snow_renderer.h"

#include "platform/clock.h"
#include "weather/drift_sparkles.h"
#include "weather/flake_painter.h"
#include "weather/gl_device.h"
#include "weather/layer.h"
#include "weather/shared_renderer.h"
#include "weather/snow_field.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace nivola::weather {

namespace {

// Drift quads reach this far below the lowest bed and above the highest column.
constexpr float quadBelow = 1;
constexpr float quadAbove = 2;
// A quad's area reaches this many pixels past its edges, for rounding.
constexpr int areaSlack = 1;
// A piece that reaches this far takes its drift's whole quad.
constexpr float everywhere = 1e9F;
// A point sprite's square reaches this many pixels further, for rounding.
constexpr int spriteSlack = 1;
// Drawn over the frame before, every drift is drawn again once in this many frames, though nothing
// changed, so that its sparkles twinkle on and slow melting shows: a slice of it each frame, or
// all of it at once.
constexpr int refreshSlices = 6;
// A column counts as changed once its surface or bed moved this many pixels from how it was drawn.
constexpr float changedPixels = 0.125F;
// A drift's surface is sampled this far to each side for its slope (points).
constexpr float slopeReach = 2;

// `points` has its origin at the bottom left: its top() is its lowest edge.
void appendPiece(std::vector<float>& data, int drift, const QRectF& points)
{
    const SnowDriftPiece piece{
        float(drift), float(points.left()), float(points.top()), float(points.right()), float(points.bottom())};
    // Sizes are counted in floats, so a piece has to be a whole number of them; the same goes for
    // the drift records.
    const std::size_t at = data.size();
    data.resize(at + sizeof piece / sizeof(float));
    std::memcpy(data.data() + at, &piece, sizeof piece);
}

// Reads a record back out of the float array. Records lie side by side at its very start, so index
// 2 begins two record lengths in.
SnowDriftRecord recordAt(const std::vector<float>& data, int index)
{
    SnowDriftRecord record{};
    std::memcpy(&record, data.data() + std::size_t(index) * (sizeof record / sizeof(float)), sizeof record);
    return record;
}

// The pixels (origin at the bottom left) of a drift's quad between local x `from` and `to`,
// between `bottom` and `top` above its origin, a pixel wider all round for rounding.
QRect quadPixels(const SnowDriftRecord& drift, float from, float to, float bottom, float top, float scale)
{
    // Rounds outwards, then adds the slack: at scale 2, a left edge at 10.3 points is pixel 20.6,
    // which becomes 20 and then 19.
    const QPoint low(int(std::floor((drift.originX + from) * scale)) - areaSlack,
        int(std::floor((drift.originY + bottom) * scale)) - areaSlack);
    const QPoint high(int(std::ceil((drift.originX + to) * scale)) + areaSlack,
        int(std::ceil((drift.originY + top) * scale)) + areaSlack);
    // A QRect built from two corners includes both, so the exclusive upper corner steps back by
    // one.
    return {low, QPoint(high.x() - 1, high.y() - 1)};
}

QRect wholeQuad(const SnowDriftRecord& drift, float scale)
{
    return quadPixels(drift, 0, drift.count * drift.columnWidth, drift.bottom, drift.top, scale);
}

// Whether two records can be compared column by column. Bottom and top are left out because the
// caller spans both extents, and the offsets because they move whenever an earlier drift changes
// size. Occluders are compared by the caller.
bool sameDrift(const SnowDriftRecord& a, const SnowDriftRecord& b)
{
    return a.originX == b.originX && a.originY == b.originY && a.columnWidth == b.columnWidth && a.count == b.count
        && a.shown == b.shown;
}

} // namespace

SnowRenderer* SnowRenderer::shared()
{
    return sharedRenderer<SnowRenderer>([] { return make(SnowShaderSources::standard()); });
}

std::unique_ptr<SnowRenderer> SnowRenderer::make(const SnowShaderSources& sources)
{
    // The erasing point programs share their vertex shaders with the programs that draw, so that
    // the points they erase land on the same pixels.
    std::optional<GlPrograms> programs = GlPrograms::make(GlDevice::shared(),
        {{"flakes", sources.flakeVertex, sources.flakeFragment},
            {"falling", sources.fallingVertex, sources.flakeFragment},
            {"drifts", sources.driftVertex, sources.driftFragment},
            {"erase", sources.eraseVertex, sources.eraseFragment},
            {"erase flakes", sources.flakeVertex, sources.erasePointFragment},
            {"erase falling", sources.fallingVertex, sources.erasePointFragment}});
    if (!programs)
        return nullptr;
    return std::unique_ptr<SnowRenderer>(new SnowRenderer(std::move(*programs)));
}

SnowRenderer::SnowRenderer(GlPrograms programs)
    : m_programs(std::move(programs))
    , m_start(mediaTime())
{
}

QOpenGLContext* SnowRenderer::device() const
{
    return m_programs.device().context();
}

void SnowRenderer::stage(const SnowField& field, int parts, float scale, SnowFrame& frame) const
{
    // Time is counted from the renderer's making to stay small: near 100,000 a float moves in
    // steps of 1/128, too coarse for smooth motion.
    stageAt(field, parts, scale, float(mediaTime() - m_start), frame);
}

void SnowRenderer::stageAt(const SnowField& field, int parts, float scale, float time, SnowFrame& frame)
{
    frame.block.scene = {field.width(), field.height(), scale, time};
    frame.block.weather = field.weather();
    stageDrifts(field, parts, frame);
    if (parts & fallingFlakes)
        frame.flakes.assign(field.flakes().begin(), field.flakes().end());
    else
        frame.flakes.clear();
    if (parts & grainsAndPuffs) {
        // writeSprites() fills a bare pointer, so the vector first takes the size the field
        // reports.
        frame.sprites.resize(field.spriteCount());
        field.writeSprites(frame.sprites.data());
    } else {
        frame.sprites.clear();
    }
}

// Visits the drifts twice with the same filter: once to count them, so that room for the records
// can be set aside at the front, and once to fill them in. Each record holds the offsets, in
// floats from the start of the array, at which its columns and occluders follow.
void SnowRenderer::stageDrifts(const SnowField& field, int parts, SnowFrame& frame)
{
    std::vector<float>& data = frame.data;
    data.clear();
    const auto kept = [&](const SnowDrift& drift, Part part) {
        return (parts & part) && drift.top >= leastDriftTop && drift.shown > 0;
    };
    // The ground first, then the ledges in their order.
    const auto each = [&](auto&& visit) {
        if (field.groundShown() && kept(field.ground(), groundDrift))
            visit(field.ground());
        for (const auto& drift : field.ledgeList()) {
            if (kept(*drift, ledgeDrifts))
                visit(*drift);
        }
    };
    int count = 0;
    each([&](const SnowDrift&) { ++count; });
    constexpr std::size_t recordFloats = sizeof(SnowDriftRecord) / sizeof(float);
    data.resize(std::size_t(count) * recordFloats);
    int index = 0;
    each([&](const SnowDrift& drift) {
        SnowDriftRecord record{};
        record.originX = drift.left();
        record.originY = drift.base();
        record.columnWidth = SnowDrift::columnWidth;
        record.count = float(drift.columns());
        // Both are measured from the drift's base, upwards: a bed 3 deep gives a bottom of -4, and
        // a top of 5 gives 7.
        record.bottom = -quadBelow - drift.bedDepth;
        record.top = drift.top + quadAbove;
        record.occluders = float(drift.occluders.size());
        record.shown = drift.shown;
        // The offset is taken before the insertion that puts the columns there; the occluders'
        // offset below works the same way.
        record.columns = float(data.size());
        data.insert(data.end(), drift.shape.begin(), drift.shape.end());
        record.occluderStart = float(data.size());
        for (const Bounds& occluder : drift.occluders)
            data.insert(data.end(), {occluder.minX, occluder.minY, occluder.maxX, occluder.maxY});
        // Copied in by index once the insertions are done, since they may move the array and would
        // leave a pointer to the record dangling.
        std::memcpy(data.data() + std::size_t(index) * recordFloats, &record, sizeof record);
        ++index;
    });
    frame.drifts = count;
    // One piece per drift, its whole quad.
    frame.block.pieces = float(data.size());
    for (int i = 0; i < count; ++i)
        appendPiece(data, i, QRectF(QPointF(-everywhere, -everywhere), QPointF(everywhere, everywhere)));
}

// The pixels a whole frame may touch, with the origin at the bottom left. With flakes or sprites
// the answer is nothing, meaning that no bound is given; a frame without drifts gives an empty
// region.
std::optional<QRegion> SnowRenderer::area(const SnowFrame& frame)
{
    if (!frame.flakes.empty() || !frame.sprites.empty())
        return std::nullopt;
    const float scale = frame.block.scene.scale;
    QRegion area;
    for (int i = 0; i < frame.drifts; ++i) {
        SnowDriftRecord drift{};
        std::memcpy(&drift, frame.data.data() + std::size_t(i) * (sizeof drift / sizeof(float)), sizeof drift);
        const QPoint low(int(std::floor(drift.originX * scale)) - areaSlack,
            int(std::floor((drift.originY + drift.bottom) * scale)) - areaSlack);
        const QPoint high(int(std::ceil((drift.originX + drift.count * drift.columnWidth) * scale)) + areaSlack,
            int(std::ceil((drift.originY + drift.top) * scale)) + areaSlack);
        area += QRect(low, high);
    }
    return area;
}

void SnowRenderer::draw(SnowFrame& frame, Frames& frames, QSize pixels, SnowKept* kept) const
{
    QOpenGLFunctions_3_3_Core* gl = frames.gl();
    if (!gl)
        return;
    // Cleared before the check below, so that without acquired buffers the framebuffer still ends
    // up transparent. `kept` is then left as it was.
    gl->glViewport(0, 0, pixels.width(), pixels.height());
    gl->glClearColor(0, 0, 0, 0);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    if (!frames.acquired() || pixels.isEmpty())
        return;
    drawParts(frame, frames, frame.drifts, false);
    if (kept)
        keep(frame, covered(frame, pixels), *kept);
}

std::optional<QRegion> SnowRenderer::drawOver(SnowFrame& frame, Frames& frames, QSize pixels, SnowKept& kept) const
{
    QOpenGLFunctions_3_3_Core* gl = frames.gl();
    // An empty region says that no pixel changed, unlike the empty optional further down, which
    // says that the whole frame may have.
    if (!gl || !frames.acquired() || pixels.isEmpty())
        return QRegion();
    if (!frames.hasLast()) { // the framebuffer holds nothing these buffers drew
        draw(frame, frames, pixels, &kept);
        return std::nullopt;
    }
    const float scale = frame.block.scene.scale;
    std::vector<float>& data = frame.data;
    // Has to run before keepFlakes() below: it needs the rectangles of the frame before's flakes,
    // which that call replaces.
    const Redrawn redrawn = driftsToRedraw(frame, pixels, kept);
    const QRegion& again = redrawn.again;
    const std::vector<QRect>& quads = redrawn.quads;

    // The pieces, then the rectangles to make transparent.
    frame.block.pieces = float(data.size());
    int pieces = 0;
    for (const QRect& rect : again) {
        // right() and bottom() are a QRect's last pixels, hence the 1 added: at scale 2, pixels 10
        // to 13 become points 5 to 7.
        const QRectF points(QPointF(rect.left() / scale, rect.top() / scale),
            QPointF((rect.right() + 1) / scale, (rect.bottom() + 1) / scale));
        // A region's rectangles never overlap, so no pixel gets the same drift blended twice.
        // Where drifts overlap, their pieces keep the drifts' order within the rectangle. A
        // rectangle that meets no drift, as where one has gone, is just erased.
        for (int i = 0; i < frame.drifts; ++i) {
            if (rect.intersects(quads[std::size_t(i)])) {
                appendPiece(data, i, points);
                ++pieces;
            }
        }
    }
    // The rectangles to make transparent: where drifts are drawn again.
    frame.block.erasures = float(data.size());
    for (const QRect& rect : again)
        data.insert(
            data.end(), {float(rect.left()), float(rect.top()), float(rect.right() + 1), float(rect.bottom() + 1)});
    const auto erasures = GLsizei(again.rectCount());

    gl->glViewport(0, 0, pixels.width(), pixels.height());
    // With the blending that drawParts() sets, a transparent source would leave the pixels as they
    // are; without blending it overwrites them.
    gl->glDisable(GL_BLEND);
    gl->glEnable(GL_PROGRAM_POINT_SIZE);
    // The frame before's flakes and loose snow are taken away by drawing them again, transparent,
    // from the buffers that drew them: exactly their pixels, whatever the rounding.
    if (kept.flakes > 0) {
        frames.bindLast(SnowFrames::flakeRecords);
        gl->glUseProgram(frames.program(eraseFallingProgram));
        gl->glDrawArrays(GL_POINTS, 0, GLsizei(kept.flakes));
    }
    if (kept.sprites > 0) {
        frames.bindLast(SnowFrames::spriteRecords);
        gl->glUseProgram(frames.program(eraseFlakesProgram));
        gl->glDrawArrays(GL_POINTS, 0, GLsizei(kept.sprites));
    }
    // The pieces and erasures are all in the array by now, so it is bound once, and drawParts() is
    // told not to bind it or the block again.
    frames.bindBlock(frame.block);
    frames.bindStream(SnowFrames::driftData, data);
    if (erasures > 0) {
        gl->glUseProgram(frames.program(eraseProgram));
        gl->glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, erasures);
    }
    drawParts(frame, frames, pieces, true);

    // Asked before keepFlakes() replaces the list. If either frame has points on the screen, the
    // changes are not confined to `again`, so no region is returned.
    const bool flakesBefore = !kept.covered.empty();
    keepFlakes(frame, covered(frame, pixels), kept);
    keepRedrawn(frame, redrawn, kept);
    if (flakesBefore || !kept.covered.empty())
        return std::nullopt;
    return again;
}

// Works out which pixels need their drifts drawn again, comparing each drift with the kept one at
// the same index. Changed columns are noted in `kept` on the way, while drifts to be noted afresh
// are just listed in `renoted`, so keepRedrawn() has to follow before the next frame. With
// `sparkles`, the lit blocks take the place of the periodic refresh.
SnowRenderer::Redrawn SnowRenderer::driftsToRedraw(
    const SnowFrame& frame, QSize pixels, SnowKept& kept, DriftSparkles* sparkles)
{
    const float scale = frame.block.scene.scale;
    const std::vector<float>& data = frame.data;
    const QRect screen(QPoint(0, 0), pixels);
    Redrawn redrawn;
    QRegion& again = redrawn.again;
    std::vector<QRect>& quads = redrawn.quads;
    std::vector<int>& renoted = redrawn.renoted;

    // The drifts to draw again: where they changed, where the frame before had flakes over them,
    // and this frame's slice or the sparkles lit.
    quads.resize(std::size_t(frame.drifts));
    // keepRedrawn() and keep() count the frames, which takes this from 0 to 5 and round again.
    const int slice = int(kept.frames % refreshSlices);
    const bool sliced = kept.sliced && !sparkles;
    const bool allAtOnce = !kept.sliced && !sparkles && slice == 0;
    std::vector<QRect> litBlocks;
    for (int i = 0; i < frame.drifts; ++i) {
        const SnowDriftRecord drift = recordAt(data, i);
        quads[std::size_t(i)] = wholeQuad(drift, scale);
        const auto count = std::size_t(drift.count);
        const float* columns = data.data() + std::size_t(drift.columns);
        const float* occluders = data.data() + std::size_t(drift.occluderStart);
        const std::size_t occluderFloats = 4 * std::size_t(drift.occluders);
        SnowKept::Drift* before = std::size_t(i) < kept.drifts.size() ? &kept.drifts[std::size_t(i)] : nullptr;
        // A drift that is new, moved, resized or differently hidden is drawn again whole. When a
        // ledge goes, the later ones shift down an index and usually end up here too. The sizes
        // are compared first so that std::equal stays within the kept occluders.
        if (!before || !sameDrift(before->record, drift) || before->occluders.size() != occluderFloats
            || !std::equal(occluders, occluders + occluderFloats, before->occluders.begin())) {
            // The old quad has to be cleared too, since the drift may have moved off it.
            if (before)
                again += wholeQuad(before->record, scale);
            again += quads[std::size_t(i)];
            renoted.push_back(i);
            continue;
        }
        // A drift that sank from a top of 9 to 7 still has pixels up to 9, so the strips below
        // span both extents.
        const float bottom = std::min(drift.bottom, before->record.bottom);
        const float top = std::max(drift.top, before->record.top);
        // Neighbouring slices share a bound, so none of the columns is missed: of 100, slice 2
        // takes 33 to 49, slice 3 takes 50 to 65, and slice 5 ends with 99. With no refresh due
        // the range is empty.
        const std::size_t sliceFrom = sliced ? count * std::size_t(slice) / refreshSlices : 0;
        const std::size_t sliceTo = sliced ? count * std::size_t(slice + 1) / refreshSlices : (allAtOnce ? count : 0);
        if (sparkles) {
            sparkles->addLit(pixels, frame.block.scene.height * scale, quads[std::size_t(i)], frame.block.scene.time,
                kept.time, litBlocks);
        }
        // Runs of changed columns, each drawn again with the columns its pixels blend with.
        std::size_t c = 0;
        while (c < count) {
            // A column has two values, the second `count` further on. At scale 2 a move has to
            // exceed 0.0625 points to count.
            const auto moved = [&](std::size_t k) {
                return (k >= sliceFrom && k < sliceTo)
                    || std::abs(columns[k] - before->columns[k]) * scale > changedPixels
                    || std::abs(columns[count + k] - before->columns[count + k]) * scale > changedPixels;
            };
            if (!moved(c)) {
                ++c;
                continue;
            }
            const std::size_t first = c;
            while (c < count && moved(c))
                ++c;
            // Just the run takes its new values. The other columns are still measured from the
            // kept ones, so slow changes add up until they pass the threshold instead of being
            // lost a little each frame.
            std::copy(columns + first, columns + c, before->columns.begin() + std::ptrdiff_t(first));
            std::copy(
                columns + count + first, columns + count + c, before->columns.begin() + std::ptrdiff_t(count + first));
            // Columns 10 and 11 give first = 10 and c = 12, so the strip runs from 9 column widths
            // to 13, and slopeReach further on both sides.
            const float from = (float(first) - 1) * drift.columnWidth - slopeReach;
            const float to = (float(c) + 1) * drift.columnWidth + slopeReach;
            again += quadPixels(drift, from, to, bottom, top, scale);
        }
        before->record = drift;
    }
    // Kept drifts beyond this frame's count have gone; their quads are erased.
    for (std::size_t i = std::size_t(frame.drifts); i < kept.drifts.size(); ++i)
        again += wholeQuad(kept.drifts[i].record, scale);
    if (!litBlocks.empty())
        again += DriftSparkles::region(litBlocks);
    // Erasing the old points also cuts holes in the drifts beneath them, so the drifts are drawn
    // again there, but just where a quad lies under a point.
    for (const QRect& rect : kept.covered) {
        for (const QRect& quad : quads) {
            if (rect.intersects(quad))
                again += rect & quad;
        }
    }
    again &= screen;
    return redrawn;
}

// Completes what driftsToRedraw() began: resizes the list, which drops drifts that have gone and
// makes room for new ones, then notes those it could not update in place. It also moves the slice
// and the sparkles' time on.
void SnowRenderer::keepRedrawn(const SnowFrame& frame, const Redrawn& redrawn, SnowKept& kept)
{
    kept.drifts.resize(std::size_t(frame.drifts));
    for (int i : redrawn.renoted)
        note(frame, i, kept.drifts[std::size_t(i)]);
    ++kept.frames;
    kept.time = frame.block.scene.time;
}

// Draws drifts, then falling flakes, then sprites, so that later ones blend over earlier ones.
// `pieces` counts the quads, one instance of four corners each, and may be 0. `bound` says that
// the caller has already bound the block and the drift data.
void SnowRenderer::drawParts(const SnowFrame& frame, Frames& frames, int pieces, bool bound) const
{
    QOpenGLFunctions_3_3_Core* gl = frames.gl();
    if (!bound)
        frames.bindBlock(frame.block);
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); // premultiplied alpha
    gl->glEnable(GL_PROGRAM_POINT_SIZE);

    if (pieces > 0) {
        if (!bound)
            frames.bindStream(SnowFrames::driftData, frame.data);
        gl->glUseProgram(frames.program(driftsProgram));
        gl->glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, pieces);
    }
    if (!frame.flakes.empty()) {
        frames.bindStream(SnowFrames::flakeRecords, frame.flakes);
        gl->glUseProgram(frames.program(fallingProgram));
        gl->glDrawArrays(GL_POINTS, 0, GLsizei(frame.flakes.size()));
    }
    if (!frame.sprites.empty()) {
        frames.bindStream(SnowFrames::spriteRecords, frame.sprites);
        gl->glUseProgram(frames.program(flakesProgram));
        gl->glDrawArrays(GL_POINTS, 0, GLsizei(frame.sprites.size()));
    }
    frames.finish();
}

// The pixel squares of the flakes and sprites that touch the screen. Points wholly outside are
// left out, so the list can be empty though the frame has points.
std::vector<QRect> SnowRenderer::covered(const SnowFrame& frame, QSize pixels)
{
    const QRect screen(QPoint(0, 0), pixels);
    std::vector<QRect> rects;
    rects.reserve(frame.flakes.size() + frame.sprites.size());
    forEachPoint(frame, [&](const PointShape& shape, float /*soft*/, float /*lump*/) {
        // An extent of 5 centred on 10.3 gives a half of 3.5 and a square from pixel 6, 8 wide;
        // the extra pixel makes up for rounding the start down.
        const float half = shape.extent / 2 + spriteSlack;
        const QRect square(int(std::floor(shape.centre.x - half)), int(std::floor(shape.centre.y - half)),
            int(std::ceil(2 * half)) + 1, int(std::ceil(2 * half)) + 1);
        if (square.intersects(screen))
            rects.push_back(square);
    });
    return rects;
}

// The counts include points off the screen, because drawOver() erases by drawing the same buffers
// again in full.
void SnowRenderer::keepFlakes(const SnowFrame& frame, std::vector<QRect> covered, SnowKept& kept)
{
    kept.covered = std::move(covered);
    kept.flakes = frame.flakes.size();
    kept.sprites = frame.sprites.size();
}

// Notes a frame that was drawn whole. Unlike keepRedrawn(), it takes every drift afresh, since no
// earlier state applies.
void SnowRenderer::keep(const SnowFrame& frame, std::vector<QRect> covered, SnowKept& kept)
{
    keepFlakes(frame, std::move(covered), kept);
    kept.drifts.resize(std::size_t(frame.drifts));
    for (int i = 0; i < frame.drifts; ++i)
        note(frame, i, kept.drifts[std::size_t(i)]);
    ++kept.frames;
    kept.time = frame.block.scene.time;
}

// Copies the values out, because the frame's array is cleared and refilled at the next staging.
// The drift has to be staged with two floats a column and four an occluder, as the lengths here
// assume.
void SnowRenderer::note(const SnowFrame& frame, int index, SnowKept::Drift& noted)
{
    const SnowDriftRecord drift = recordAt(frame.data, index);
    noted.record = drift;
    const float* columns = frame.data.data() + std::size_t(drift.columns);
    noted.columns.assign(columns, columns + 2 * std::size_t(drift.count));
    const float* occluders = frame.data.data() + std::size_t(drift.occluderStart);
    noted.occluders.assign(occluders, occluders + 4 * std::size_t(drift.occluders));
}

} // namespace nivola::weather
