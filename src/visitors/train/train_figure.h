#pragma once

#include "visitors/layer.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <optional>
#include <utility>
#include <vector>

namespace nivola::platform {
class Defaults;
} // namespace nivola::platform

namespace nivola::visitors {

// The two looks of the Christmas train; "trainLook" = "classic" picks the older one.
enum class TrainLook { lumo, classic };

// Read once a process, when the train is first needed.
TrainLook trainLook(const Defaults& defaults);

// Where the parts of a look stand, in points in the train's own frame: x from the rear end
// towards the front, y up from the rails.
struct TrainLayout {
    double length = 0;
    std::vector<std::pair<double, double>> smallWheels; // x, radius
    std::pair<double, double> drivers; // x of the two driving wheels
    double driverRadius = 14;
    QPointF chimney;
    QPointF cylinders;
    std::optional<QRectF> firebox;
    QPointF lamp;
    double roofElfX = 0; // from the middle of the train
    double roofHeight = 0;

    static const TrainLayout& of(TrainLook look);
};

// Where the elf who carries the load stands and what it does, in the train's own frame.
struct CarrierPose {
    double x = 0;
    double y = 0;
    bool walking = false;
    bool lifting = false; // holds the load over its head
    bool turned = false; // faces the rear
    bool jumping = false; // legs tucked
    bool waving = false;
    bool operator==(const CarrierPose&) const = default;
};

// What one frame of the train shows.
struct TrainPose {
    double centre = 0; // global x of the middle of the train
    double floor = 0; // global y of the rails, the band's bottom
    double facing = 1; // −1 mirrors the train about its middle
    double alpha = 1;
    double travelled = 0; // turns the wheels and the rod
    bool moving = false;
    double time = 0; // the clock of every periodic motion
    bool noteUp = false; // the roof elf holds the letter up
    bool steaming = false;
    std::optional<CarrierPose> carrier; // none: it sits at home on the flat wagon
    std::optional<double> drop; // seconds since the load was dropped onto the wagon
    double dropHeight = 110;
    QRectF screen; // what the band is cut to
    bool whole = false; // the band uncut (the still picture)
};

// The train drawn by code, and the motions its panel applies each frame. Pictures are y up in
// points, drawn at `scale` pixels a point.
namespace train_figure {

constexpr double bandSide = 2600; // room for the smoke on each side of the train
constexpr double bandHeight = 186;
constexpr double bodyHeight = 110;
constexpr double noteWidth = 24;
constexpr double noteHeight = 17;
constexpr double lightsPeriod = 1.6; // switches a second

// The band's width for a train of `length`.
constexpr double bandWidth(double length)
{
    return 2 * bandSide + length;
}

QImage body(TrainLook look, double scale);
QImage wheel(double radius, double scale);
// The bulbs of one parity: the two pictures together hold every bulb.
QImage lights(TrainLook look, int parity, double scale);
QImage beam(double scale);
QImage puff(double scale);
QImage ember(double scale);
QImage glow(double scale);
QImage flame(int j, double scale);
QImage letter(double scale);

// Which lights picture shows at `time`: 0 or 1, swapping every 0.625 s.
int litParity(double time);
// How high above the wagon a dropped load is `drop` seconds after the drop: it falls, bounces
// once and lies still from 0.8 s on.
double dropOffset(std::optional<double> drop, double dropHeight);
// The bob of the running train.
double bob(bool moving, double time);

} // namespace train_figure

} // namespace nivola::visitors
