#pragma once

#include "platform/layer.h"

#include <QString>
#include <optional>

namespace nivola::platform {

// The operating system's version: the kernel's release as three numbers.
struct KernelVersion {
    int major = 0, minor = 0, patch = 0;
    QString text() const; // "6.1.0"
};

// The running kernel's version (uname), zeros when it cannot be read.
KernelVersion kernelVersion();
// The numbers a kernel release begins with ("6.1.0-18-amd64" gives 6, 1, 0); missing ones are 0.
KernelVersion kernelVersion(const QString& release);
// The kernel's build description (uname's version), nothing when empty.
std::optional<QString> kernelBuild();

// The processor's name as /proc/cpuinfo gives it, nothing when it does not.
std::optional<QString> processorName();
// Processors online now.
int activeProcessorCount();
// Installed memory in bytes, 0 when unknown.
qint64 physicalMemory();
// The renderer of the default OpenGL device, nothing without one; where OpenGL would be drawn in
// software, the kernel's graphics driver instead (no OpenGL is loaded). GUI thread only.
std::optional<QString> graphicsDeviceName();
// The kernel's driver of the first graphics card under `drmFolder` (/sys/class/drm), as its
// device's uevent names it ("i915", "virtio_gpu"); nothing without a card.
std::optional<QString> kernelGraphicsDriver(const QString& drmFolder);
// The processor architecture the program was built for ("x86_64").
QString buildArchitecture();

} // namespace nivola::platform
