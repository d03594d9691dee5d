/*
 * Converts a font description to and from the semicolon-separated text the configuration keeps,
 * and compares fonts through that text.
 */
#include "settings/FontDescription.h"

#include "config/Xml.h"

#include <QStringList>

#include <climits>

namespace {

int toInt(const QString& text)
{
    const long long value = CXml::LeadingNumber(text);
    // Clamps the long long to int, so a value above INT_MAX becomes INT_MAX and one below INT_MIN
    // becomes INT_MIN instead of wrapping.
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : int(value);
}

}

QString CFontDescription::ToString() const
{
    QStringList fields;
    // The numbers go in declared order with the face name last; the defaults give
    // "-13;0;0;0;400;0;0;0;1;0;0;0;0;Consolas".
    for (int value : {height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                      outPrecision, clipPrecision, quality, pitchAndFamily})
        fields.append(QString::number(value));
    fields.append(faceName);
    return fields.join(QLatin1Char(';'));
}

bool CFontDescription::FromString(const QString& text)
{
    const QStringList fields = text.split(QLatin1Char(';'));
    // A face name that contains ";" adds fields and so fails the count check.
    if (fields.size() != kFieldCount || fields.last().size() > kMaxFaceName)
        return false;
    CFontDescription font;
    int* numbers[] = {&font.height, &font.width, &font.escapement, &font.orientation, &font.weight,
                      &font.italic, &font.underline, &font.strikeOut, &font.charSet, &font.outPrecision,
                      &font.clipPrecision, &font.quality, &font.pitchAndFamily};
    for (int i = 0; i < kFieldCount - 1; ++i)
        *numbers[i] = toInt(fields.at(i));
    font.faceName = fields.last();
    *this = font;
    return true;
}

bool CFontDescription::operator==(const CFontDescription& other) const
{
    // Equality goes through the text form, so every number and the face name, case included, must
    // match.
    return ToString() == other.ToString();
}
