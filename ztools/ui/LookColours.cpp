#include "ui/LookColours.h"

namespace LookColours {

bool IsDark(const QPalette& palette)
{
    return palette.color(QPalette::Base).lightness() < 128;
}

QColor Foreground(const QColor& light, const QPalette& palette)
{
    if (!IsDark(palette))
        return light;
    const int hue = light.hslHue();
    const int saturation = light.hslSaturation();
    const int lightness = light.lightness();
    // Black and greys become light greys; colours keep their hue and get light enough.
    if (saturation < 40 || hue < 0)
        return QColor::fromHsl(0, 0, qBound(150, 255 - lightness * 6 / 10, 220));
    return QColor::fromHsl(hue, qMin(saturation, 200), qMax(lightness, 150 + lightness * 3 / 10));
}

QColor Background(const QColor& light, const QPalette& palette)
{
    if (!IsDark(palette))
        return light;
    const int hue = qMax(0, light.hslHue());
    // The lighter the original, the darker the result: the order of the shades stays.
    return QColor::fromHsl(hue, light.hslSaturation() * 6 / 10, 40 + (255 - light.lightness()) / 2);
}

}
