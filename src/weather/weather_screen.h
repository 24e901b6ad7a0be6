#pragma once

#include "weather/layer.h"
#include "weather/snow_ledge.h"

#include <QRectF>
#include <cstdint>
#include <optional>
#include <vector>

class QImage;
class QScreen;

namespace nivola::weather {

// A screen that shows weather, as the weather controller reads it from Qt.
struct ScreenSpot {
    QScreen* screen = nullptr;
    QRectF frame; // global coordinates (points, y up)
    double menuBar = 0; // height of the bar the desktop reserves along its top; 0 without one
    double fastest = 0; // its refresh rate, frames a second; 0 when it tells none
    bool operator==(const ScreenSpot&) const = default;
};

// What the weather tick hands one screen's field each full tick, in this order, under its loop
// lock.
struct ScreenFeed {
    bool ground = true; // snow lies on the bottom of the screen and is drawn
    bool keepClear = false;
    bool deeper = false;
    bool shakeOff = true;
    std::vector<SnowLedge> ledges; // panel coordinates
    bool early = false; // the window list may still be settling after a desktop switch
    float dt = 0; // seconds since the last hand-over, at most 0.25
};

// The panels and render loop of one screen, as the weather controller drives them. Made by the
// controller's screen maker when the weather starts; called on the GUI thread only. The members
// that reach the screen's weather take its loop lock for just their assignments.
class WeatherScreen {
public:
    virtual ~WeatherScreen() = default;

    // How many panels exist (the main one and, for snow behind windows, the one in front).
    virtual int panelCount() const = 0;

    // Panels on screen and the loop running; a change pauses or resumes the loop and shows or
    // hides the panels.
    virtual bool shown() const = 0;
    virtual void setShown(bool shown) = 0;
    // Media time the panels were last shown.
    virtual double shownAt() const = 0;
    // The lying snow is drawn above the Dock (while the snowplough works on this screen).
    virtual void setLifted(bool lifted) = 0;
    // Puts the weather behind or in front of other windows, with a panel in front for the
    // snow lying on them (`above`). Never asked of a screen made over the desktop's picture.
    virtual void place(bool behind, bool above) = 0;
    // The desktop's picture (root pixels) changed: a screen made over it draws the new one.
    virtual void setBackdrop(const QImage& picture) = 0;
    // Gives every panel the screen's geometry again, after the screen changed in place.
    virtual void refit() = 0;
    // Some part of the main panel can be seen (it is not occluded).
    virtual bool visible() const = 0;

    // Under the loop lock:
    // The window the user drags, for the loop to follow.
    virtual void setDraggedWindow(std::optional<std::uint32_t> window) = 0;
    virtual void feed(const ScreenFeed& feed) = 0;
    // The field's density share.
    virtual void setShare(float share) = 0;
    // The loop's frame rate while nothing is dragged.
    virtual void setSteadyRate(double rate) = 0;
    virtual void setLightning(bool on) = 0;
    virtual void setRainbow(bool on) = 0;
    // A lightning strike aimed at (x, y) of the panel (points, origin at its bottom left, y up) at
    // something `size` points large; nothing for a weather without lightning.
    virtual void strike(float x, float y, float size) = 0;

    // A count that grows with every step the render thread takes towards the screen (a buffer
    // set the GPU has finished with, a frame shown) and stands still only while it gets nowhere
    // at all. Only its changes mean anything.
    virtual std::uint64_t progress() const = 0;

    // Pauses the loop, hides the panels and ends the loop's thread; the screen is discarded
    // afterwards.
    virtual void stop() = 0;
};

} // namespace nivola::weather
