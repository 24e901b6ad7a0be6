// Renders a folder picture's SVG drawing to a square PNG, for the folder icons:
//
//   nivola_render_folder_picture <drawing.svg> <out.png> <side in pixels>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>
#include <cstdio>

// Paints only after the drawing and the side have been checked, so bad input leaves the output
// file untouched. Status 2 means wrong arguments, 1 a drawing that cannot be read or a PNG that
// cannot be written.
int main(int argc, char* argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <drawing.svg> <out.png> <side>\n", argv[0]);
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "cannot read the drawing %s\n", argv[1]);
        return 1;
    }
    bool number = false;
    const int side = QString::fromLocal8Bit(argv[3]).toInt(&number);
    if (!number || side <= 0) {
        std::fprintf(stderr, "not a size: %s\n", argv[3]);
        return 2;
    }
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with undefined pixels, which would show wherever the drawing paints
    // nothing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    // Painting has to finish before the image is saved.
    painter.end();
    if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
