#pragma once

#include "weather/layer.h"

#include <QByteArray>
#include <QOpenGLFunctions_3_3_Core>
#include <memory>
#include <optional>
#include <vector>

namespace nivola::weather {

class GlDevice;

// Compiles and links one GLSL program in the current context. On a failure it logs the
// compiler's or linker's info log under `name` and gives nothing.
std::optional<GLuint> buildProgram(
    QOpenGLFunctions_3_3_Core& gl, const char* name, const QByteArray& vertex, const QByteArray& fragment);

struct GlProgramSource {
    const char* name;
    QByteArray vertex;
    QByteArray fragment;
};

// A renderer's GLSL programs, built in the device's context. They keep no per-draw state: every
// frame's numbers travel in buffers, so render threads whose contexts share them use them at
// once. In each, the uniform block "Frame" is bound to `frameBinding` and a sampler "data" to
// texture unit `dataUnit`.
class GlPrograms {
public:
    static constexpr GLuint frameBinding = 0;
    static constexpr GLint dataUnit = 0;

    // Builds `sources` in `device`; nothing when one does not compile or link. GUI thread.
    static std::optional<GlPrograms> make(std::shared_ptr<GlDevice> device, std::vector<GlProgramSource> sources);
    // Builds `sources` in the current context, in their order; nothing when one fails.
    static std::optional<std::vector<GLuint>> build(
        QOpenGLFunctions_3_3_Core& gl, const std::vector<GlProgramSource>& sources);
    // Deletes programs built with build() from the current context.
    static void release(QOpenGLFunctions_3_3_Core& gl, std::vector<GLuint>& programs);

    GlDevice& device() const { return *m_device; }
    const std::vector<GlProgramSource>& sources() const { return m_sources; }
    // The programs in the device's share group, in the order of their sources.
    const std::vector<GLuint>& ids() const { return m_ids; }

private:
    GlPrograms(std::shared_ptr<GlDevice> device, std::vector<GlProgramSource> sources, std::vector<GLuint> ids);

    std::shared_ptr<GlDevice> m_device;
    std::vector<GlProgramSource> m_sources;
    std::vector<GLuint> m_ids;
};

} // namespace nivola::weather
