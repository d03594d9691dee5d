/*
 * Serialises integers and strings to a QIODevice for an archive opened either to store or to load,
 * never both. Integers are always written in little-endian order whatever the host. Strings get a
 * variable-length size prefix with a marker for UTF-16 content. Every failure throws
 * CZArchiveException, whose cause selects a German message that what() returns as UTF-8.
 */
#include "ZArchive.h"

#include <QIODevice>
#include <QtEndian>

#include <limits>

// The UTF-8 message is built once here, so later what() calls just hand back the stored bytes.
CZArchiveException::CZArchiveException(Cause cause) : m_cause(cause), m_what(GetErrorMessage().toUtf8()) {}

QString CZArchiveException::GetErrorMessage() const
{
    // Causes outside the listed ones get the generic message through default.
    switch (m_cause) {
    case None: return QStringLiteral("Kein Fehler im Archiv.");
    case ReadOnly: return QStringLiteral("In ein Archiv, das gelesen wird, kann nicht geschrieben werden.");
    case EndOfFile: return QStringLiteral("Das Archiv endet unerwartet; die Daten sind unvollständig.");
    case WriteOnly: return QStringLiteral("Aus einem Archiv, das geschrieben wird, kann nicht gelesen werden.");
    case BadIndex: return QStringLiteral("Das Archiv enthält einen ungültigen Objektverweis.");
    case BadClass: return QStringLiteral("Das Archiv enthält ein Objekt einer unerwarteten Klasse.");
    case BadSchema: return QStringLiteral("Das Archiv enthält ein Objekt einer unbekannten Version.");
    case Generic:
    default: return QStringLiteral("Das Archiv konnte nicht gelesen oder geschrieben werden.");
    }
}

CZArchive::CZArchive(QIODevice* device, Mode mode) : m_device(device), m_mode(mode) {}

void CZArchive::Write(const void* data, qint64 size)
{
    // Writing to an archive opened for loading is rejected before the device is touched.
    if (m_mode != Store)
        throw CZArchiveException(CZArchiveException::ReadOnly);
    // A missing device or a short write both throw Generic; no retry is made for a partial write.
    if (!m_device || m_device->write(static_cast<const char*>(data), size) != size)
        throw CZArchiveException(CZArchiveException::Generic);
}

void CZArchive::Read(void* data, qint64 size)
{
    if (m_mode != Load)
        throw CZArchiveException(CZArchiveException::WriteOnly);
    if (!m_device)
        throw CZArchiveException(CZArchiveException::Generic);
    char* target = static_cast<char*>(data);
    // read may return fewer bytes than asked, so the loop continues until size bytes have arrived.
    while (size > 0) {
        const qint64 got = m_device->read(target, size);
        if (got < 0)
            throw CZArchiveException(CZArchiveException::Generic);
        if (got == 0) {
            // A sequential device may simply not have the bytes yet.
            if (m_device->isSequential() && m_device->waitForReadyRead(30000))
                continue;
            throw CZArchiveException(CZArchiveException::EndOfFile);
        }
        target += got;
        size -= got;
    }
}

template <typename T> void CZArchive::WriteLE(T value)
{
    // The fixed byte order lets archives move between hosts of either endianness.
    const T little = qToLittleEndian(value);
    Write(&little, sizeof little);
}

template <typename T> T CZArchive::ReadLE()
{
    T little;
    Read(&little, sizeof little);
    return qFromLittleEndian(little);
}

CZArchive& CZArchive::operator<<(uint8_t value) { WriteLE(value); return *this; }
CZArchive& CZArchive::operator<<(uint16_t value) { WriteLE(value); return *this; }
CZArchive& CZArchive::operator<<(int32_t value) { WriteLE(value); return *this; }
CZArchive& CZArchive::operator<<(uint32_t value) { WriteLE(value); return *this; }
CZArchive& CZArchive::operator<<(uint64_t value) { WriteLE(value); return *this; }

CZArchive& CZArchive::operator>>(uint8_t& value) { value = ReadLE<uint8_t>(); return *this; }
CZArchive& CZArchive::operator>>(uint16_t& value) { value = ReadLE<uint16_t>(); return *this; }
CZArchive& CZArchive::operator>>(int32_t& value) { value = ReadLE<int32_t>(); return *this; }
CZArchive& CZArchive::operator>>(uint32_t& value) { value = ReadLE<uint32_t>(); return *this; }
CZArchive& CZArchive::operator>>(uint64_t& value) { value = ReadLE<uint64_t>(); return *this; }

CZArchive& CZArchive::operator<<(const QString& text)
{
    if (m_mode != Store)
        throw CZArchiveException(CZArchiveException::ReadOnly);
    // The prefix is 0xFF, then 0xFFFE for UTF-16, then the length: "abc" becomes FF FE FF 03
    // followed by six bytes. A length of 300 takes FF plus a 16-bit value, and 70000 takes FF,
    // FFFF, then a 32-bit value.
    const uint64_t length = uint64_t(text.size());
    *this << uint8_t(0xFF) << uint16_t(0xFFFE);
    if (length < 0xFF) {
        *this << uint8_t(length);
    } else if (length < 0xFFFE) {
        *this << uint8_t(0xFF) << uint16_t(length);
    } else if (length < 0xFFFFFFFF) {
        *this << uint8_t(0xFF) << uint16_t(0xFFFF) << uint32_t(length);
    } else {
        *this << uint8_t(0xFF) << uint16_t(0xFFFF) << uint32_t(0xFFFFFFFF) << length;
    }
    // On a little-endian host the QString's UTF-16 buffer already has archive byte order, so it is
    // written in one call.
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        Write(text.utf16(), qint64(length) * 2);
    } else {
        for (const QChar c : text)
            *this << uint16_t(c.unicode());
    }
    return *this;
}

CZArchive& CZArchive::operator>>(QString& text)
{
    bool unicode = false;
    // A first byte below 0xFF is the whole length, and the characters follow as single bytes.
    uint64_t length = ReadLE<uint8_t>();
    if (length == 0xFF) {
        length = ReadLE<uint16_t>();
        if (length == 0xFFFE) {
            unicode = true;
            length = ReadLE<uint8_t>();
            if (length == 0xFF)
                length = ReadLE<uint16_t>();
        }
        if (length == 0xFFFF) {
            length = ReadLE<uint32_t>();
            if (length == 0xFFFFFFFF)
                length = ReadLE<uint64_t>();
        }
    }
    // This bound keeps count * 2 within qsizetype when reading; anything larger is reported as a
    // truncated archive.
    if (length > uint64_t(std::numeric_limits<qsizetype>::max() / 2))
        throw CZArchiveException(CZArchiveException::EndOfFile);

    // A damaged length must not make us reserve gigabytes: read in slices, so a short archive
    // fails with end-of-file after at most one slice.
    constexpr uint64_t slice = 64 * 1024;
    QString result;
    if (unicode) {
        QList<char16_t> units;
        while (uint64_t(units.size()) < length) {
            const qsizetype start = units.size();
            const qsizetype count = qsizetype(std::min(slice, length - uint64_t(start)));
            units.resize(start + count);
            Read(units.data() + start, qint64(count) * 2);
        }
        // Units are swapped to host order only after all slices have been read.
        for (char16_t& unit : units)
            unit = qFromLittleEndian(unit);
        // Taken unit by unit, so that even a lone surrogate comes back as it was stored.
        result = QString(reinterpret_cast<const QChar*>(units.constData()), units.size());
    } else {
        QByteArray bytes;
        while (uint64_t(bytes.size()) < length) {
            const qsizetype start = bytes.size();
            const qsizetype count = qsizetype(std::min(slice, length - uint64_t(start)));
            bytes.resize(start + count);
            Read(bytes.data() + start, count);
        }
        // Without the UTF-16 marker each byte is one Latin-1 character.
        result = QString::fromLatin1(bytes);
    }
    text = result;
    return *this;
}
