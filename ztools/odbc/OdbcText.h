#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <sql.h>
#include <sqlext.h>

// SQLWCHAR is two bytes here, the same UTF-16 units as QChar.
static_assert(sizeof(SQLWCHAR) == sizeof(QChar), "SQLWCHAR must be UTF-16");

namespace vtlodbc {

// Statements go to the driver manager as narrow text in the process locale (UTF-8). The drivers
// here have no wide entry points, and the manager's own wide-to-narrow conversion loses every
// character outside the BMP; a driver with wide entry points gets the same text converted up.
inline QByteArray Narrow(const QString& text)
{
    return text.toLocal8Bit();
}

inline QString FromWide(const SQLWCHAR* text, qsizetype length)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(text), length);
}

namespace detail {
inline bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}
}

// UTF-8 into `text`, reusing its memory, so that decoding cell after cell allocates nothing once the
// longest value has been seen. Well-formed text is decoded here (most cells are a few bytes, where
// the set-up of Qt's decoder costs more than the decoding); anything else goes to Qt's decoder
// whole, which replaces what is not UTF-8 by U+FFFD. A leading U+FEFF is kept like any other
// character.
inline void DecodeUtf8(const char* bytes, qsizetype length, QString& text)
{
    using detail::IsContinuation;
    text.resize(length); // never more UTF-16 units than bytes
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    const auto* in = reinterpret_cast<const unsigned char*>(bytes);
    qsizetype i = 0;
    qsizetype n = 0;
    while (i < length) {
        const unsigned c = in[i];
        if (c < 0x80) {
            out[n++] = char16_t(c);
            ++i;
            continue;
        }
        if (c >= 0xC2 && c < 0xE0 && i + 1 < length && IsContinuation(in[i + 1])) {
            out[n++] = char16_t(((c & 0x1F) << 6) | (in[i + 1] & 0x3F));
            i += 2;
            continue;
        }
        if (c >= 0xE0 && c < 0xF0 && i + 2 < length && IsContinuation(in[i + 1]) && IsContinuation(in[i + 2])) {
            const unsigned code = ((c & 0x0F) << 12) | ((in[i + 1] & 0x3Fu) << 6) | (in[i + 2] & 0x3Fu);
            if (code >= 0x800 && (code < 0xD800 || code > 0xDFFF)) {
                out[n++] = char16_t(code);
                i += 3;
                continue;
            }
        } else if (c >= 0xF0 && c < 0xF5 && i + 3 < length && IsContinuation(in[i + 1]) && IsContinuation(in[i + 2])
                   && IsContinuation(in[i + 3])) {
            const char32_t code =
                ((c & 0x07) << 18) | ((in[i + 1] & 0x3Fu) << 12) | ((in[i + 2] & 0x3Fu) << 6) | (in[i + 3] & 0x3Fu);
            if (code >= 0x10000 && code <= 0x10FFFF) {
                out[n++] = QChar::highSurrogate(code);
                out[n++] = QChar::lowSurrogate(code);
                i += 4;
                continue;
            }
        }
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        text.resize(decoder.requiredSpace(length));
        const QChar* end = decoder.appendToBuffer(text.data(), QByteArrayView(bytes, length));
        text.resize(end - text.constData());
        return;
    }
    text.resize(n);
}

}
