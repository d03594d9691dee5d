#include "config/VtlConfig.h"

#include "config/CSVString.h"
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

bool CVtlConfig::Open()
{
    m_document.reset();
    m_unreadable = false;
    m_unreadableReason.clear();

    QFile file(m_path);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            m_unreadable = true;
            m_unreadableReason = file.errorString();
        } else {
            const QByteArray data = file.readAll();
            file.close();
            // An empty file holds nothing that could be lost; it counts as missing.
            if (!onlyWhiteSpace(data)) {
                auto document = std::make_shared<pugi::xml_document>();
                const pugi::xml_parse_result result =
                    document->load_buffer(data.constData(), size_t(data.size()), kParseOptions, pugi::encoding_auto);
                if (!result) {
                    m_unreadable = true;
                    m_unreadableReason = QStringLiteral("%1 bei Byte %2")
                                             .arg(QString::fromUtf8(result.description()))
                                             .arg(result.offset);
                } else if (QString::fromUtf8(document->document_element().name()) != RootName()) {
                    m_unreadable = true;
                    m_unreadableReason = QStringLiteral("das Wurzelelement ist nicht '%1'").arg(RootName());
                } else {
                    setDeclaration(*document);
                    m_document = std::move(document);
                    return true;
                }
            }
        }
    }
    if (m_unreadable)
        warnOnce(m_path, m_unreadableReason);
    if (m_readOnly)
        return false;

    auto document = std::make_shared<pugi::xml_document>();
    setDeclaration(*document);
    if (!document->append_child(RootName().toUtf8().constData()))
        return false;
    m_document = std::move(document);
    m_modified = true;
    CXml root = Root();
    root.SetAttribute(QStringLiteral("created"), GetTime());
    const QString login = GetLoginName();
    if (!login.isEmpty())
        root.SetAttribute(QStringLiteral("createdby"), login);
    return true;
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
    CXml root = Root();
    root.SetAttribute(QStringLiteral("modified"), GetTime());
    const QString login = GetLoginName();
    if (!login.isEmpty())
        root.SetAttribute(QStringLiteral("modifiedby"), login);

    ByteWriter writer;
    m_document->save(writer, "  ", pugi::format_indent, pugi::encoding_utf8);

    if (m_unreadable && QFileInfo::exists(m_path)) {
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
    }
    m_unreadable = false;

    QString error;
    if (!WriteFileSafely(m_path, writer.bytes, error, [this](const QString& temp) { BeforeReplace(temp); })) {
        SendErrorReport(
            QStringLiteral("Die Konfigurationsdatei '%1' konnte nicht gespeichert werden: %2").arg(m_path, error));
        return false;
    }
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
