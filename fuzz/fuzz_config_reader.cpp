// The configuration reader on arbitrary file contents: whatever it accepts it must write back
// in a form it reads again, with every section still there, and nothing may crash or leak.
#include "config/VtlConfig.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// tmpfs when there is one: every save syncs the file to disk.
QTemporaryDir& folder()
{
    // Static, so the first input creates the directory and every later input reuses it.
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/vtl-fuzz-XXXXXX")
                                                                      : QDir::tempPath() + QStringLiteral("/vtl-fuzz-XXXXXX"));
    return dir;
}

// Aborts instead of returning, so the fuzzer records any broken property as a crash.
void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Each of the four known sections that exists is listed as its name plus its child count, e.g.
// "options3", so two lists match only if the same sections hold the same numbers of children.
QStringList sectionNames(CVtlConfig& config)
{
    QStringList names;
    for (const QString& candidate : {QStringLiteral("options"), QStringLiteral("connections"),
                                     QStringLiteral("plugins"), QStringLiteral("queries")}) {
        if (!config.GetNode(candidate, false).IsNull())
            names.append(candidate + QString::number(config.GetChildren(candidate).GetLength()));
    }
    return names;
}

// Calls every accessor on each node and attribute and discards the results, so odd values go
// through each typed reader; the cap of 64 levels bounds the recursion on deeply nested input.
void walk(const CXml& node, int depth)
{
    if (depth > 64)
        return;
    node.GetText();
    for (const QString& name : node.GetAttributeNames()) {
        node.GetAttribute(name);
        node.GetAttributeInt(name, 0);
        node.GetAttributeULong(name, 0);
        node.GetAttributeFlag(name, false);
    }
    for (const CXml& child : node.GetChildren())
        walk(child, depth + 1);
}

}

// The three blocks must run in this order: read the raw input, change and save it, then read the
// saved file back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = folder().filePath(QStringLiteral("vtl.config"));
    {
        // The file sits in its own block so it is closed before the reader opens the same path.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }

    QStringList before;
    bool readable = false;
    {
        CVtlConfig reader(path, true);
        readable = reader.Open();
        if (readable) {
            before = sectionNames(reader);
            for (const CXml& section : reader.GetChildren(QStringLiteral("options")).Nodes())
                walk(section, 0);
            reader.Find(QStringLiteral("systems;dbms"), false);
            reader.Close();
        }
    }

    {
        CVtlConfig writer(path, false);
        // Opening for writing must succeed even when the input was unreadable.
        check(writer.Open());
        CXml grid = writer.GetNode(QStringLiteral("systems"), true).GetChild(QStringLiteral("dbms"), true);
        // Up to 64 input bytes, decoded as UTF-8, become an attribute value, so the save must
        // carry arbitrary text.
        grid.SetAttribute(QStringLiteral("products"), QString::fromUtf8(reinterpret_cast<const char*>(data),
                                                                        qsizetype(size < 64 ? size : 64)));
        writer.SetModified(true);
        check(writer.Close());
    }

    {
        CVtlConfig again(path, true);
        check(again.Open());
        // Only inputs that were readable at first have sections to compare.
        if (readable)
            check(sectionNames(again) == before);
        check(!again.Find(QStringLiteral("systems;dbms"), false).IsNull());
    }

    // Copies of unreadable inputs pile up otherwise.
    for (const QString& name : QDir(folder().path()).entryList(QDir::Files | QDir::Hidden))
        QFile::remove(folder().filePath(name));
    return 0;
}
