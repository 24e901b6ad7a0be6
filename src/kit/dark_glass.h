#pragma once

#include <QWidget>

namespace nivola {

// The dark, see-through backing of the program's floating windows: a translucent dark fill
// where a compositor blends windows with what lies below, an opaque one where none runs. It
// fills whatever space it is given; made as a child of a window before that window is first
// shown, it makes the window translucent too.
class DarkGlass final : public QWidget {
    Q_OBJECT
public:
    static constexpr int translucentAlpha = 214; // about 84 % cover over the desktop

    explicit DarkGlass(QWidget* parent = nullptr);

    // The colour it fills with now.
    QColor fill() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void prepareWindow();

    bool m_compositor;
};

} // namespace nivola
