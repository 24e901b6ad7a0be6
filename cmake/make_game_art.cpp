// Renders the strategy game's SVG drawings to the PNG pictures and rig files the game reads, at
// 2 pixels a point:
//
//   nivola_make_game_art picture <drawing.svg> <out.png> [hidden id]...
//       the whole drawing, less the elements named (an owner's arms at rest or cheering);
//   nivola_make_game_art unit <drawing.svg> <folder> <name> <part>...
//       a jointed unit: <name>_rig_<part>.png for every part (a top-level group of that id), each
//       on the full canvas; <name>_rig.json; <name>_idle.png, the parts stacked; <name>_attack.png,
//       the parts turned by their strike angles.
//
// A part group carries data-pivot="x y" (points, in the drawing's coordinates), data-z (stacking)
// and optionally data-strike (degrees, counter-clockwise on screen); the svg element may carry
// data-walk and data-attack, copied into the rig file.
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QStringList>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr double pixelsPerPoint = 2;

struct Part {
    QString name;
    QPointF pivot; // points
    int z = 0;
    double strike = 0; // degrees, counter-clockwise on screen
};

struct Drawing {
    QByteArray text;
    std::vector<Part> parts; // top-level groups with a data-z, in file order
    QString walk;
    QString attack;
};

void fail(const QString& message)
{
    std::fprintf(stderr, "nivola_make_game_art: %s\n", qPrintable(message));
}

std::optional<Drawing> readDrawing(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("cannot read %1").arg(path));
        return std::nullopt;
    }
    Drawing drawing;
    drawing.text = file.readAll();
    QXmlStreamReader reader(drawing.text);
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement())
            --depth;
        if (!reader.isStartElement())
            continue;
        ++depth;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (depth == 1) {
            drawing.walk = attributes.value(QLatin1StringView("data-walk")).toString();
            drawing.attack = attributes.value(QLatin1StringView("data-attack")).toString();
        } else if (depth == 2 && attributes.hasAttribute(QLatin1StringView("data-z"))) {
            Part part;
            part.name = attributes.value(QLatin1StringView("id")).toString();
            const QStringList pivot
                = attributes.value(QLatin1StringView("data-pivot")).toString().split(u' ', Qt::SkipEmptyParts);
            bool zNumber = false;
            part.z = attributes.value(QLatin1StringView("data-z")).toInt(&zNumber);
            part.strike = attributes.value(QLatin1StringView("data-strike")).toDouble();
            if (part.name.isEmpty() || pivot.size() != 2 || !zNumber) {
                fail(QStringLiteral("%1: a part needs an id, data-pivot=\"x y\" and data-z").arg(path));
                return std::nullopt;
            }
            part.pivot = {pivot[0].toDouble(), pivot[1].toDouble()};
            drawing.parts.push_back(part);
        }
    }
    if (reader.hasError()) {
        fail(QStringLiteral("%1: %2").arg(path, reader.errorString()));
        return std::nullopt;
    }
    return drawing;
}

// The drawing's text without the elements named.
QByteArray without(const QByteArray& text, const QSet<QString>& hidden)
{
    QByteArray result;
    QXmlStreamReader reader(text);
    QXmlStreamWriter writer(&result);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && hidden.contains(reader.attributes().value(QLatin1StringView("id")).toString())) {
            reader.skipCurrentElement();
            continue;
        }
        if (reader.isComment() || reader.isDTD())
            continue;
        writer.writeCurrentToken(reader);
    }
    return result;
}

std::optional<QImage> render(const QByteArray& text, const QString& source)
{
    QSvgRenderer renderer(text);
    if (!renderer.isValid()) {
        fail(QStringLiteral("cannot render %1").arg(source));
        return std::nullopt;
    }
    const QSizeF points = renderer.viewBoxF().size();
    QImage image(QSize(qRound(points.width() * pixelsPerPoint), qRound(points.height() * pixelsPerPoint)),
        QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    return image;
}

bool save(const QImage& image, const QString& path)
{
    if (image.save(path, "PNG"))
        return true;
    fail(QStringLiteral("cannot write %1").arg(path));
    return false;
}

int picture(const QString& source, const QString& out, const QStringList& hidden)
{
    const auto drawing = readDrawing(source);
    if (!drawing)
        return 1;
    const auto image = render(without(drawing->text, QSet<QString>(hidden.begin(), hidden.end())), source);
    return image && save(*image, out) ? 0 : 1;
}

// A rig layer keeps one clear pixel all round: the lane draws a turned layer whose pixels stay
// off its edges without antialiasing its rectangle, which costs several times less.
void clearBorder(QImage& layer)
{
    QPainter painter(&layer);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    const int w = layer.width();
    const int h = layer.height();
    painter.fillRect(0, 0, w, 1, Qt::transparent);
    painter.fillRect(0, h - 1, w, 1, Qt::transparent);
    painter.fillRect(0, 0, 1, h, Qt::transparent);
    painter.fillRect(w - 1, 0, 1, h, Qt::transparent);
}

// The layers stacked back to front, each turned about its pivot by its strike angle or not at all.
QImage stacked(const std::vector<std::pair<Part, QImage>>& layers, bool striking)
{
    QImage result(layers.front().second.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const auto& [part, layer] : layers) {
        painter.save();
        if (striking && part.strike != 0) {
            const QPointF pivot = part.pivot * pixelsPerPoint;
            painter.translate(pivot);
            painter.rotate(-part.strike); // y grows downwards here
            painter.translate(-pivot);
        }
        painter.drawImage(0, 0, layer);
        painter.restore();
    }
    return result;
}

QString jsonString(const QString& text)
{
    QString escaped = text;
    escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return u'"' + escaped + u'"';
}

int unit(const QString& source, const QString& folder, const QString& name, const QStringList& expected)
{
    const auto drawing = readDrawing(source);
    if (!drawing)
        return 1;
    QStringList found;
    for (const Part& part : drawing->parts)
        found.append(part.name);
    if (QSet<QString>(found.begin(), found.end()) != QSet<QString>(expected.begin(), expected.end())
        || found.size() != expected.size()) {
        fail(QStringLiteral("%1 has the parts %2, the build expects %3")
                 .arg(source, found.join(u' '), expected.join(u' ')));
        return 1;
    }
    // Pivots are written in the drawing's own coordinates; the canvas starts at its view box.
    const QPointF origin = QSvgRenderer(drawing->text).viewBoxF().topLeft();
    std::vector<Part> parts = drawing->parts;
    for (Part& part : parts)
        part.pivot -= origin;
    std::stable_sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.z < b.z; });

    std::vector<std::pair<Part, QImage>> layers;
    QStringList entries;
    for (const Part& part : parts) {
        QSet<QString> others(found.begin(), found.end());
        others.remove(part.name);
        auto layer = render(without(drawing->text, others), source);
        if (layer)
            clearBorder(*layer);
        if (!layer || !save(*layer, QStringLiteral("%1/%2_rig_%3.png").arg(folder, name, part.name)))
            return 1;
        layers.emplace_back(part, *layer);
        entries.append(QStringLiteral("    {\"name\": %1, \"pivot\": [%2, %3], \"z\": %4}")
                           .arg(jsonString(part.name))
                           .arg(part.pivot.x() * pixelsPerPoint)
                           .arg(part.pivot.y() * pixelsPerPoint)
                           .arg(part.z));
    }
    if (layers.empty()) {
        fail(QStringLiteral("%1 has no parts").arg(source));
        return 1;
    }
    QString json
        = QStringLiteral("{\n  \"parts\": [\n") + entries.join(QStringLiteral(",\n")) + QStringLiteral("\n  ]");
    if (!drawing->attack.isEmpty())
        json += QStringLiteral(",\n  \"attack\": ") + jsonString(drawing->attack);
    if (!drawing->walk.isEmpty())
        json += QStringLiteral(",\n  \"walk\": ") + jsonString(drawing->walk);
    json += QStringLiteral("\n}\n");
    QFile rig(QStringLiteral("%1/%2_rig.json").arg(folder, name));
    if (!rig.open(QIODevice::WriteOnly) || rig.write(json.toUtf8()) < 0) {
        fail(QStringLiteral("cannot write %1").arg(rig.fileName()));
        return 1;
    }
    return save(stacked(layers, false), QStringLiteral("%1/%2_idle.png").arg(folder, name))
            && save(stacked(layers, true), QStringLiteral("%1/%2_attack.png").arg(folder, name))
        ? 0
        : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (arguments.size() >= 3 && arguments[0] == u"picture")
        return picture(arguments[1], arguments[2], arguments.mid(3));
    if (arguments.size() >= 5 && arguments[0] == u"unit")
        return unit(arguments[1], arguments[2], arguments[3], arguments.mid(4));
    std::fprintf(stderr,
        "usage: %s picture <drawing.svg> <out.png> [hidden id]...\n"
        "       %s unit <drawing.svg> <folder> <name> <part>...\n",
        argv[0], argv[0]);
    return 2;
}
