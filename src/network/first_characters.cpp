/*
 * Cuts at a count of UTF-16 units, stepping back one when a pair would be split.
 */
#include "network/first_characters.h"

#include "network/layer.h"

namespace nivola::network {

QString firstCharacters(const QString& text, qsizetype count)
{
    if (text.size() <= count)
        return text;
    if (count > 0 && text.at(count - 1).isHighSurrogate())
        --count;
    return text.left(count);
}

} // namespace nivola::network
