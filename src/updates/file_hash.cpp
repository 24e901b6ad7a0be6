#include "updates/file_hash.h"

#include "updates/layer.h"

#include <QCryptographicHash>
#include <QFile>

namespace nivola::updates {

namespace {

constexpr qint64 chunkBytes = qint64(4) * 1024 * 1024;

} // namespace

std::optional<QString> sha256OfFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray chunk(chunkBytes, Qt::Uninitialized);
    for (;;) {
        const qint64 read = file.read(chunk.data(), chunkBytes);
        // A read error gives no sum at all: a sum of part of the file must never pass for the whole.
        if (read < 0)
            return std::nullopt;
        if (read == 0)
            break;
        hash.addData(QByteArrayView(chunk.constData(), read));
    }
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace nivola::updates
