#include "weather/snow_renderer.h"

#include "platform/clock.h"
#include "weather/gl_device.h"
#include "weather/shared_renderer.h"
#include "weather/snow_field.h"

#include <cmath>
#include <cstring>

namespace nivola {

namespace {

// Drift quads reach this far below the lowest bed and above the highest column.
constexpr float quadBelow = 1;
constexpr float quadAbove = 2;
// A quad's area reaches this many pixels past its edges, for rounding.
constexpr int areaSlack = 1;

} // namespace

SnowRenderer* SnowRenderer::shared()
{
    return sharedRenderer<SnowRenderer>([] { return make(SnowShaderSources::standard()); });
}

std::unique_ptr<SnowRenderer> SnowRenderer::make(const SnowShaderSources& sources)
{
    std::optional<GlPrograms> programs = GlPrograms::make(GlDevice::shared(),
        {{"flakes", sources.flakeVertex, sources.flakeFragment},
            {"falling", sources.fallingVertex, sources.flakeFragment},
            {"drifts", sources.driftVertex, sources.driftFragment}});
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
    frame.block.scene = {field.width(), field.height(), scale, float(mediaTime() - m_start)};
    frame.block.weather = field.weather();
    stageDrifts(field, parts, frame);
    if (parts & fallingFlakes)
        frame.flakes.assign(field.flakes().begin(), field.flakes().end());
    else
        frame.flakes.clear();
    if (parts & grainsAndPuffs) {
        frame.sprites.resize(field.spriteCount());
        field.writeSprites(frame.sprites.data());
    } else {
        frame.sprites.clear();
    }
}

void SnowRenderer::stageDrifts(const SnowField& field, int parts, SnowFrame& frame)
{
    std::vector<float>& data = frame.data;
    data.clear();
    const auto kept = [&](const SnowDrift& drift, Part part) {
        return (parts & part) && drift.top >= leastDriftTop && drift.shown > 0;
    };
    // The ground first, then the surfaces in their order.
    const auto each = [&](auto&& visit) {
        if (field.groundShown() && kept(field.ground(), groundDrift))
            visit(field.ground());
        for (const auto& drift : field.ledgeList()) {
            if (kept(*drift, surfaceDrifts))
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
        record.bottom = -quadBelow - drift.bedDepth;
        record.top = drift.top + quadAbove;
        record.occluders = float(drift.occluders.size());
        record.shown = drift.shown;
        record.columns = float(data.size());
        data.insert(data.end(), drift.shape.begin(), drift.shape.end());
        record.occluderStart = float(data.size());
        for (const Bounds& occluder : drift.occluders)
            data.insert(data.end(), {occluder.minX, occluder.minY, occluder.maxX, occluder.maxY});
        std::memcpy(data.data() + std::size_t(index) * recordFloats, &record, sizeof record);
        ++index;
    });
    frame.drifts = count;
}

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

void SnowRenderer::draw(
    const SnowFrame& frame, Frames& frames, QSize pixels, const std::optional<QRegion>& repaint) const
{
    QOpenGLFunctions_3_3_Core* gl = frames.gl();
    if (!gl)
        return;
    gl->glViewport(0, 0, pixels.width(), pixels.height());
    gl->glClearColor(0, 0, 0, 0);
    if (!repaint) {
        gl->glClear(GL_COLOR_BUFFER_BIT);
    } else {
        gl->glEnable(GL_SCISSOR_TEST);
        for (const QRect& rect : *repaint) {
            gl->glScissor(rect.x(), rect.y(), rect.width(), rect.height());
            gl->glClear(GL_COLOR_BUFFER_BIT);
        }
        gl->glDisable(GL_SCISSOR_TEST);
    }
    if (!frames.acquired() || pixels.isEmpty())
        return;

    frames.bindBlock(frame.block);
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); // premultiplied alpha
    gl->glEnable(GL_PROGRAM_POINT_SIZE);

    if (frame.drifts > 0) {
        frames.bindStream(SnowFrames::driftData, frame.data);
        gl->glUseProgram(frames.program(driftsProgram));
        gl->glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, frame.drifts);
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

} // namespace nivola
