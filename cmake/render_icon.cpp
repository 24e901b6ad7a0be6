// Renders an SVG icon as the PNG files of an icon theme, for the install:
//
//   nivola_render_icon <icon.svg> <folder> <size>...
//
// writes <folder>/<size>x<size>/apps/<icon>.png for every size.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

// Loads the drawing once and paints it anew at each size, so small icons are drawn from the
// vectors, not scaled down from a larger picture. The first failure ends the run, and the sizes
// before it stay written.
int main(int argc, char* argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <icon.svg> <folder> <size>...\n", argv[0]);
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    QSvgRenderer renderer(source);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "cannot read the icon %s\n", argv[1]);
        return 1;
    }
    // Only the last suffix is dropped: a.b.svg becomes a.b.png.
    const QString name = QFileInfo(source).completeBaseName() + QStringLiteral(".png");
    for (int i = 3; i < argc; ++i) {
        bool number = false;
        const int size = QString::fromLocal8Bit(argv[i]).toInt(&number);
        if (!number || size <= 0) {
            std::fprintf(stderr, "not a size: %s\n", argv[i]);
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.end();
        // Both %2 places take the same number, so size 48 gives <folder>/48x48/apps.
        const QString apps = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
        // The folders come first because save() does not create them; mkpath() also succeeds when
        // they already exist.
        if (!QDir().mkpath(apps) || !image.save(apps + u'/' + name, "PNG")) {
            std::fprintf(stderr, "cannot write %s/%s\n", qPrintable(apps), qPrintable(name));
            return 1;
        }
    }
    return 0;
}
