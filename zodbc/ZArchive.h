#pragma once

#include <QString>

#include <cstdint>
#include <exception>

class QIODevice;

// Raised by CZArchive when a record cannot be read or written. The cause codes follow the
// archive exceptions of the class library whose binary layout the archive keeps.
class CZArchiveException : public std::exception
{
public:
    enum Cause : int {
        None = 0,
        Generic = 1,   // the device refused to read or write
        ReadOnly = 2,  // writing into a loading archive
        EndOfFile = 3, // a record ends before its announced length
        WriteOnly = 4, // reading from a storing archive
        BadIndex = 5,
        BadClass = 6,
        BadSchema = 7,
    };

    explicit CZArchiveException(Cause cause);

    Cause GetCause() const { return m_cause; }
    // German text for the user.
    QString GetErrorMessage() const;
    const char* what() const noexcept override { return m_what.constData(); }

private:
    Cause m_cause;
    QByteArray m_what;
};

// A binary archive in the layout of the desktop class library: little-endian integers and its
// string records. It only reads or writes; the device belongs to the caller and must be open.
//
// String record: a UTF-16 string is stored as FF FE FF (the Unicode tag), then its length in
// characters (one byte below 255; else FF and a 16-bit length below FFFE; else FF FFFF and a
// 32-bit length; else FF FFFF FFFFFFFF and a 64-bit length), then the characters in UTF-16LE
// without terminator. A record without the tag holds 8-bit characters, read as Latin-1.
//
// Every operation throws CZArchiveException on failure; a failed read leaves its target unchanged.
class CZArchive
{
public:
    enum Mode { Store, Load };

    CZArchive(QIODevice* device, Mode mode);
    CZArchive(const CZArchive&) = delete;
    CZArchive& operator=(const CZArchive&) = delete;

    bool IsStoring() const { return m_mode == Store; }
    bool IsLoading() const { return m_mode == Load; }

    CZArchive& operator<<(uint8_t value);
    CZArchive& operator<<(uint16_t value);
    CZArchive& operator<<(int32_t value);
    CZArchive& operator<<(uint32_t value);
    CZArchive& operator<<(uint64_t value);
    // Always written as a UTF-16 record.
    CZArchive& operator<<(const QString& text);

    CZArchive& operator>>(uint8_t& value);
    CZArchive& operator>>(uint16_t& value);
    CZArchive& operator>>(int32_t& value);
    CZArchive& operator>>(uint32_t& value);
    CZArchive& operator>>(uint64_t& value);
    CZArchive& operator>>(QString& text);

private:
    void Write(const void* data, qint64 size);
    void Read(void* data, qint64 size);
    template <typename T> void WriteLE(T value);
    template <typename T> T ReadLE();

    QIODevice* m_device;
    Mode m_mode;
};
