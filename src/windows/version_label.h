#pragma once

#include "kit/text_label.h"
#include "windows/layer.h"

namespace nivola::windows {

// The running version, "Version 2.3.0", small and selectable so it can be copied.
class VersionLabel final : public TextLabel {
    Q_OBJECT
public:
    explicit VersionLabel(QWidget* parent = nullptr);
};

} // namespace nivola::windows
