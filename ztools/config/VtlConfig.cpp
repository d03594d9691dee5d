#include "config/VtlConfig.h"

#include "config/CSVString.h"
#include "config/FileLock.h"
#include "config/SafeFile.h"
#include "engine/Makros.h"
#include "engine/ReportReceiver.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QStandardPaths>

#include <pugixml.hpp>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_comments | pugi::parse_pi
    | pugi::parse_declaration | pugi::parse_doctype;
constexpr int kMaxLoginName = 260;

class ByteWriter : public pugi::xml_writer
{
public:
    void write(const void* data, size_t size) override
    {
        bytes.append(static_cast<const char*>(data), qsizetype(size));
    }
    QByteArray bytes;
};

// Whatever the file said about itself, it is written back as version 1.0 in UTF-8.
void setDeclaration(pugi::xml_document& document)
{
    for (pugi::xml_node node = document.first_child(); node;) {
        pugi::xml_node next = node.next_sibling();
        if (node.type() == pugi::node_declaration)
            document.remove_child(node);
        node = next;
    }
    pugi::xml_node declaration = document.prepend_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
}

// Every reader of the file would say it again; once per process and state of the file is enough.
void warnOnce(const QString& path, const QString& reason)
{
    static QMutex mutex;
    static QSet<QString> told;
    const QFileInfo info(path);
    const QString key = path + QLatin1Char('|') + QString::number(info.size()) + QLatin1Char('|')
        + QString::number(info.lastModified().toMSecsSinceEpoch());
    {
        QMutexLocker lock(&mutex);
        if (told.contains(key))
            return;
        told.insert(key);
    }
    SendWarningReport(QStringLiteral("Die Konfigurationsdatei '%1' ist nicht lesbar (%2). Es gelten die "
                                     "Voreinstellungen; beim nächsten Speichern wird die Datei aufbewahrt.")
                          .arg(path, reason));
}

bool onlyWhiteSpace(const QByteArray& data)
{
    for (char c : data) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    }
    return true;
}

// Deeper than any configuration goes; writing a much deeper tree back indented costs memory
// quadratic in its depth.
constexpr int kMaxDepth = 256;
// A save waits this long for another one to finish.
constexpr int kLockTimeoutMs = 10000;

QString parseError(pugi::xml_parse_status status)
{
    switch (status) {
    case pugi::status_out_of_memory:
        return QStringLiteral("nicht genug Speicher");
    case pugi::status_unrecognized_tag:
        return QStringLiteral("unbekanntes Tag");
    case pugi::status_bad_pi:
        return QStringLiteral("fehlerhafte Verarbeitungsanweisung");
    case pugi::status_bad_comment:
        return QStringLiteral("fehlerhafter Kommentar");
    case pugi::status_bad_cdata:
        return QStringLiteral("fehlerhafter CDATA-Abschnitt");
    case pugi::status_bad_doctype:
        return QStringLiteral("fehlerhafte Dokumenttyp-Deklaration");
    case pugi::status_bad_pcdata:
        return QStringLiteral("fehlerhafter Text");
    case pugi::status_bad_start_element:
        return QStringLiteral("fehlerhaftes Start-Tag");
    case pugi::status_bad_attribute:
        return QStringLiteral("fehlerhaftes Attribut");
    case pugi::status_bad_end_element:
        return QStringLiteral("fehlerhaftes End-Tag");
    case pugi::status_end_element_mismatch:
        return QStringLiteral("End-Tag ohne passendes Start-Tag");
    case pugi::status_no_document_element:
        return QStringLiteral("kein Wurzelelement");
    default:
        return QStringLiteral("kein lesbares XML");
    }
}

// Walks the tree without recursion: the depth is what is in question.
bool tooDeep(const pugi::xml_document& document)
{
    int depth = 0;
    pugi::xml_node node = document.first_child();
    while (node) {
        if (node.first_child()) {
            node = node.first_child();
            if (++depth > kMaxDepth)
                return true;
            continue;
        }
        while (!node.next_sibling()) {
            node = node.parent();
            --depth;
            if (!node || node == document)
                return false;
        }
        node = node.next_sibling();
    }
    return false;
}

enum class FileState { Missing, Readable, Unreadable };

// A configuration is text that people and this program write; anything larger (a runaway file,
// a link to /dev/zero) is refused before it fills the memory.
constexpr qint64 kMaxConfigBytes = qint64(64) << 20;

// The text of a configuration file as a document; only white space counts as missing.
FileState parseDocument(const QByteArray& data, std::shared_ptr<pugi::xml_document>& document, QString& reason)
{
    if (onlyWhiteSpace(data))
        return FileState::Missing;
    auto parsed = std::make_shared<pugi::xml_document>();
    const pugi::xml_parse_result result =
        parsed->load_buffer(data.constData(), size_t(data.size()), kParseOptions, pugi::encoding_auto);
    if (!result) {
        reason = QStringLiteral("%1 bei Byte %2").arg(parseError(result.status)).arg(result.offset);
        return FileState::Unreadable;
    }
    if (QString::fromUtf8(parsed->document_element().name()) != CVtlConfig::RootName()) {
        reason = QStringLiteral("das Wurzelelement ist nicht '%1'").arg(CVtlConfig::RootName());
        return FileState::Unreadable;
    }
    if (tooDeep(*parsed)) {
        reason = QStringLiteral("mehr als %1 Ebenen tief verschachtelt").arg(kMaxDepth);
        return FileState::Unreadable;
    }
    setDeclaration(*parsed);
    document = std::move(parsed);
    return FileState::Readable;
}

// Reads the file that the lock was granted on, through the lock's own handle: reopening the name
// could catch a newer or an older file than the one the lock vouches for.
FileState readLocked(const CZFileLock& lock, std::shared_ptr<pugi::xml_document>& document, QString& reason)
{
    document.reset();
    QFile file;
    if (!file.open(lock.Handle(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        reason = QStringLiteral("die Datei kann nicht gelesen werden");
        return FileState::Unreadable;
    }
    const QByteArray data = file.read(kMaxConfigBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        reason = QStringLiteral("die Datei kann nicht gelesen werden");
        return FileState::Unreadable;
    }
    if (data.size() > kMaxConfigBytes) {
        reason = QStringLiteral("größer als %1 MB").arg(kMaxConfigBytes >> 20);
        return FileState::Unreadable;
    }
    return parseDocument(data, document, reason);
}

// The file as a configuration document, read under a shared lock: never while a save is between
// reading and replacing it. An empty file counts as missing.
FileState readDocument(const QString& path, std::shared_ptr<pugi::xml_document>& document, QString& reason)
{
    document.reset();
    CZFileLock lock;
    QString error;
    if (!lock.Lock(path, kLockTimeoutMs, error, CZFileLock::Mode::Shared)) {
        if (lock.IsMissing())
            return FileState::Missing;
        reason = error == NotRegularFileText() ? error : QStringLiteral("die Datei kann nicht gelesen werden (%1)").arg(error);
        return FileState::Unreadable;
    }
    return readLocked(lock, document, reason);
}

// The sections of a root in their order, keyed by name and the number of same-named ones before.
QList<std::pair<QString, pugi::xml_node>> sections(pugi::xml_node root)
{
    QList<std::pair<QString, pugi::xml_node>> list;
    QHash<QString, int> seen;
    for (pugi::xml_node child : root.children()) {
        if (child.type() != pugi::node_element)
            continue;
        const QString name = QString::fromUtf8(child.name());
        list.append({name + QLatin1Char('#') + QString::number(seen[name]++), child});
    }
    return list;
}

QByteArray serialized(pugi::xml_node node)
{
    ByteWriter writer;
    node.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return writer.bytes;
}

// The sections that this instance changed since it read the file replace theirs in `current`;
// the sections that other writers changed meanwhile stay as they are there. A section that both
// changed cannot be merged: its name goes to conflicts and `current` stays untouched. The section
// named `replaced` is rewritten as a whole by its owner and replaces theirs regardless.
void mergeChangedSections(pugi::xml_node ours, pugi::xml_node current, const QHash<QString, QByteArray>& opened,
                          const QString& replaced, QStringList& conflicts)
{
    QHash<QString, pugi::xml_node> theirs;
    for (const auto& [key, node] : sections(current))
        theirs.insert(key, node);
    // Theirs still as this instance read it (or absent as it was then)?
    const auto unchanged = [&](const QString& key) {
        const auto there = theirs.constFind(key);
        const auto before = opened.constFind(key);
        if (there == theirs.cend() || before == opened.cend())
            return there == theirs.cend() && before == opened.cend();
        return serialized(there.value()) == before.value();
    };
    const QString replacedKey = replaced + QStringLiteral("#0");
    QList<std::pair<QString, pugi::xml_node>> changed;
    QSet<QString> present;
    for (const auto& [key, node] : sections(ours)) {
        present.insert(key);
        const auto before = opened.constFind(key);
        if (before != opened.cend() && before.value() == serialized(node))
            continue;
        if (key != replacedKey && !unchanged(key))
            conflicts.append(QString(key).section(QLatin1Char('#'), 0, 0));
        changed.append({key, node});
    }
    QStringList removed;
    for (auto it = opened.cbegin(); it != opened.cend(); ++it) {
        if (present.contains(it.key()) || !theirs.contains(it.key()))
            continue;
        if (!unchanged(it.key()))
            conflicts.append(QString(it.key()).section(QLatin1Char('#'), 0, 0));
        removed.append(it.key());
    }
    if (!conflicts.isEmpty())
        return;
    for (const auto& [key, node] : changed) {
        const auto there = theirs.constFind(key);
        if (there != theirs.cend()) {
            current.insert_copy_before(node, there.value());
            current.remove_child(there.value());
        } else {
            current.append_copy(node);
        }
    }
    for (const QString& key : removed)
        current.remove_child(theirs.value(key));
}

// The user took away the right to write: no write bit at all, or none for us.
bool isWriteProtected(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0)
        return false;
    return (info.st_mode & 0222) == 0 || ::access(name.constData(), W_OK) != 0;
}

}

CVtlConfig::CVtlConfig(const QString& file, bool readOnly)
    : m_path(file.isNull() ? DefaultPath() : file), m_readOnly(readOnly)
{
}

CVtlConfig::CVtlConfig(const CVtlConfig& other) = default;
CVtlConfig& CVtlConfig::operator=(const CVtlConfig& other) = default;
CVtlConfig::~CVtlConfig() = default;

QString CVtlConfig::DefaultPath()
{
    // Before start-up has declared the folder (or in a tool that never does) the usual place holds.
    QString folder;
    if (!LE::MAKROS::GetMakroValue(QStringLiteral(".ConfigDir"), folder) || folder.isEmpty()
        || folder == CZMakros::NotSet())
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/VTL/vtl.config");
    return LE::MAKROS::Makro(QStringLiteral("$(.ConfigDir)/vtl.config"));
}

bool CVtlConfig::RewriteSection(const QString& file, const QString& section, const std::function<void(CXml&)>& fill)
{
    CVtlConfig config(file, false);
    if (!config.Open())
        return false;
    config.m_replacedSection = section;
    CXml node = config.GetNode(section, true);
    node.RemoveChildren();
    fill(node);
    config.SetModified(true);
    return config.Close();
}

bool CVtlConfig::IsConfigurationFile(const QString& path, QString& reason)
{
    std::shared_ptr<pugi::xml_document> document;
    switch (readDocument(path, document, reason)) {
    case FileState::Readable:
        return true;
    case FileState::Missing:
        reason = QFileInfo::exists(path) ? QStringLiteral("die Datei ist leer") : QStringLiteral("die Datei existiert nicht");
        return false;
    default:
        return false;
    }
}

bool CVtlConfig::Open()
{
    m_document.reset();
    m_opened.reset();
    m_unreadable = false;
    m_unreadableReason.clear();

    std::shared_ptr<pugi::xml_document> document;
    const FileState state = readDocument(m_path, document, m_unreadableReason);
    if (state == FileState::Readable) {
        m_document = std::move(document);
        RememberSections();
        return true;
    }
    m_unreadable = state == FileState::Unreadable;
    if (m_unreadable)
        warnOnce(m_path, m_unreadableReason);
    if (m_readOnly)
        return false;

    document = std::make_shared<pugi::xml_document>();
    setDeclaration(*document);
    if (!document->append_child(RootName().toUtf8().constData()))
        return false;
    m_document = std::move(document);
    RememberSections();
    m_modified = true;
    CXml root = Root();
    root.SetAttribute(QStringLiteral("created"), GetTime());
    const QString login = GetLoginName();
    if (!login.isEmpty())
        root.SetAttribute(QStringLiteral("createdby"), login);
    return true;
}

void CVtlConfig::RememberSections()
{
    // Only a writer compares at its save what it changed.
    if (m_readOnly || !m_document)
        return;
    auto opened = std::make_shared<QHash<QString, QByteArray>>();
    for (const auto& [key, node] : sections(m_document->document_element()))
        opened->insert(key, serialized(node));
    m_opened = std::move(opened);
}

bool CVtlConfig::Close()
{
    if (m_document && m_modified && !m_readOnly) {
        if (!Save())
            return false;
    }
    m_modified = false;
    m_document.reset();
    return true;
}

bool CVtlConfig::Save()
{
    const auto fail = [this](const QString& reason) {
        SendErrorReport(
            QStringLiteral("Die Konfigurationsdatei '%1' konnte nicht gespeichert werden: %2").arg(m_path, reason));
        return false;
    };
    // One save at a time, across processes: each one writes its own changes onto what the last
    // one left. The lock also refuses what is not a regular file, before anything else is said.
    CZFileLock lock;
    QString error;
    if (!lock.Lock(m_path, kLockTimeoutMs, error))
        return fail(error);
    if (isWriteProtected(m_path)) {
        SendErrorReport(QStringLiteral("Die Konfigurationsdatei '%1' ist schreibgeschützt. Die Änderungen wurden nicht "
                                       "gespeichert.")
                            .arg(m_path));
        return false;
    }
    RemoveLeftoverTemporaries(m_path);

    std::shared_ptr<pugi::xml_document> current;
    QString reason;
    const FileState state = readLocked(lock, current, reason);
    std::shared_ptr<pugi::xml_document> target = m_document;
    if (state == FileState::Readable) {
        QStringList conflicts;
        mergeChangedSections(m_document->document_element(), current->document_element(),
                             m_opened ? *m_opened : QHash<QString, QByteArray>(), m_replacedSection, conflicts);
        // Writing ours over theirs would lose what the other writer saved; keeping theirs would
        // lose ours. Neither happens silently: the changes stay here and the user is told.
        if (!conflicts.isEmpty()) {
            conflicts.removeDuplicates();
            return fail(QStringLiteral("Der Abschnitt '%1' wurde inzwischen von einem anderen Programm geändert")
                            .arg(conflicts.join(QStringLiteral("', '"))));
        }
        target = current;
    }
    m_unreadable = state == FileState::Unreadable;
    if (m_unreadable)
        m_unreadableReason = reason;

    CXml root(target, target->document_element().internal_object());
    root.SetAttribute(QStringLiteral("modified"), GetTime());
    const QString login = GetLoginName();
    if (!login.isEmpty())
        root.SetAttribute(QStringLiteral("modifiedby"), login);

    ByteWriter writer;
    target->save(writer, "  ", pugi::format_indent, pugi::encoding_utf8);

    if (m_unreadable) {
        const QString copy = KeepCopyOfFile(m_path);
        if (copy.isEmpty()) {
            SendErrorReport(QStringLiteral("Die Konfigurationsdatei '%1' ist nicht lesbar (%2) und konnte nicht "
                                           "gesichert werden. Sie wird nicht überschrieben.")
                                .arg(m_path, m_unreadableReason));
            return false;
        }
        SendErrorReport(QStringLiteral("Die Konfigurationsdatei '%1' war nicht lesbar (%2). Sie wurde als '%3' "
                                       "aufbewahrt und neu angelegt.")
                            .arg(m_path, m_unreadableReason, copy));
        m_unreadable = false;
    }

    if (!WriteFileSafely(m_path, writer.bytes, error, [this](const QString& temp) { BeforeReplace(temp); }))
        return fail(error);
    m_document = target;
    RememberSections();
    return true;
}

CXml CVtlConfig::Root() const
{
    if (!m_document)
        return CXml();
    return CXml(m_document, m_document->document_element().internal_object());
}

CXml CVtlConfig::GetNode(const QString& name, bool create)
{
    // On a read-only instance a created section lives in memory only: it is never written.
    return Root().GetChild(name, create);
}

CXmlList CVtlConfig::GetChildren(const QString& name)
{
    if (!m_document)
        return CXmlList();
    const CXml section = GetNode(name, true);
    return CXmlList(section.GetChildren());
}

CXml CVtlConfig::Find(const QString& path, bool create)
{
    CXml current = Root();
    if (current.GetChildren().isEmpty())
        return CXml();
    const CCSVString names(path, QLatin1Char(';'));
    if (names.GetSize() == 0)
        return CXml();
    for (int i = 0; i < names.GetSize() && !current.IsNull(); ++i)
        current = current.GetChild(names.GetAt(i), create);
    if (current.IsNull() || current.GetName() != names.GetTail())
        return CXml();
    return current;
}

QString CVtlConfig::GetTime() const
{
    return QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

QString CVtlConfig::GetLoginName() const
{
    return CurrentLoginName();
}

QString CVtlConfig::CurrentLoginName()
{
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd* found = nullptr;
    QString name;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        name = QString::fromLocal8Bit(found->pw_name);
    if (name.isEmpty())
        name = qEnvironmentVariable("USER");
    return name.left(kMaxLoginName);
}

void CVtlConfig::BeforeReplace(const QString&)
{
}
