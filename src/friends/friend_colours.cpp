/*
 * Turns a name into colours by hashing its code points and spreading the hash over the hue circle;
 * the remainders keep each step well inside 32 bits.
 */
#include "friends/friend_colours.h"

#include "friends/layer.h"

namespace nivola::friends {

std::uint16_t nameHash(const QString& name)
{
    // "A" gives 7 * 31 + 65 = 282, so its avatar hue is 282 * 137 % 360 = 114 and its scarf hue
    // 264.
    std::uint32_t hash = 7;
    for (const char32_t scalar : name.toUcs4())
        hash = (hash * 31 + scalar) % 65536;
    return std::uint16_t(hash);
}

int scarfHue(const QString& name)
{
    return int((std::uint32_t(nameHash(name)) * 137 + 150) % 360);
}

int avatarHue(const QString& name)
{
    return int((std::uint32_t(nameHash(name)) * 137) % 360);
}

QColor scarfColour(const QString& name)
{
    return QColor::fromHsvF(float(scarfHue(name)) / 360.0F, 0.7F, 0.92F);
}

QColor avatarTop(const QString& name)
{
    return QColor::fromHsvF(float(avatarHue(name)) / 360.0F, 0.6F, 0.62F);
}

QColor avatarBottom(const QString& name)
{
    return QColor::fromHsvF(float(avatarHue(name)) / 360.0F, 0.6F, 0.36F);
}

} // namespace nivola::friends
