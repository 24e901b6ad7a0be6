// Stand-ins until the hats and outfits are painted; removed when they land.

#include "desk/snowman_painter.h"

namespace nivola {

void drawHat(Canvas&, SnowmanLook::Hat, double, double, double)
{
}
void drawNeckOutfit(Canvas&, SnowmanLook::Outfit, double, double, double)
{
}
void drawBodyOutfit(Canvas&, SnowmanLook::Outfit, double, double, double)
{
}
void drawScarf(Canvas&, const QColor&, const QColor&, int, double, double, double)
{
}

} // namespace nivola
