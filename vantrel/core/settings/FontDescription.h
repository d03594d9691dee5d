#pragma once

#include <QString>

// A font as the configuration file stores it: 13 numbers and the face name, joined by ";".
struct CFontDescription
{
    int height = -13;
    int width = 0;
    int escapement = 0;
    int orientation = 0;
    int weight = 400;
    int italic = 0;
    int underline = 0;
    int strikeOut = 0;
    int charSet = 1;
    int outPrecision = 0;
    int clipPrecision = 0;
    int quality = 0;
    int pitchAndFamily = 0;
    QString faceName = QStringLiteral("Consolas");

    static constexpr int kFieldCount = 14;
    static constexpr int kMaxFaceName = 31;

    QString ToString() const;
    // Takes the text only when it has exactly 14 fields and a face name that fits; else false
    // and nothing changed.
    bool FromString(const QString& text);

    bool operator==(const CFontDescription& other) const;
    bool operator!=(const CFontDescription& other) const { return !(*this == other); }
};
