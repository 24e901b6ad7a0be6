#pragma once

#include <QImage>
#include <QSize>

namespace nivola::saverpictures {

// The four winter scenes of the screen saver, each painted from its own fixed seed. The lower
// third stays calm: the saver's snow falls and settles there.

// A friendly snowman on a hill at blue dusk, pines and fairy lights behind.
QImage snowmanScene(QSize pixels);
// A sparkler's burst held up over a snowy valley at night.
QImage sparklerScene(QSize pixels);
// A small log cottage with warm windows at evening, smoke rising from its chimney.
QImage cottageScene(QSize pixels);
// A deep pine forest under the moon, ridges fading into mist, a faint aurora.
QImage forestScene(QSize pixels);

} // namespace nivola::saverpictures
