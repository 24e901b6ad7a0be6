// Paints the screen saver's four built-in pictures and writes them as JPEG files into the
// folder given as the argument:
//   saver_pictures <folder>
#include "scenes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <cstdio>
#include <functional>

namespace nivola::saverpictures {

namespace {

constexpr QSize pictureSize(2560, 1440);
constexpr int quality = 88;

struct Scene {
    const char* id;
    std::function<QImage(QSize)> paint;
};

} // namespace

} // namespace nivola::saverpictures

int main(int argc, char** argv)
{
    using namespace nivola::saverpictures;
    // Qt finds its image format plugins, JPEG among them, through the application's library paths,
    // so this object has to exist before the first picture is written.
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: saver_pictures <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // Making "." inside the folder creates the folder itself with any missing parents, and
    // succeeds when it is there already.
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "saver_pictures: cannot make %s\n", argv[1]);
        return 1;
    }
    const Scene scenes[]
        = {{"snowman", snowmanScene}, {"sparkler", sparklerScene}, {"cottage", cottageScene}, {"forest", forestScene}};
    for (const Scene& scene : scenes) {
        const QString file = folder.filePath(QStringLiteral("screensaver-%1.jpg").arg(QLatin1StringView(scene.id)));
        // JPEG holds no transparency, so the painted image goes to an opaque format first.
        const QImage picture = scene.paint(pictureSize).convertToFormat(QImage::Format_RGB32);
        QImageWriter writer(file, "jpeg");
        writer.setQuality(quality);
        writer.setOptimizedWrite(true);
        // The first failure ends the run with 1, and the pictures written earlier in the loop stay
        // in the folder. A wrong argument count returns 2 instead.
        if (!writer.write(picture)) {
            std::fprintf(stderr, "saver_pictures: %s: %s\n", qPrintable(file), qPrintable(writer.errorString()));
            return 1;
        }
        std::printf("%s  %lld KB\n", qPrintable(file), QFileInfo(file).size() / 1024);
    }
    return 0;
}
