/*
 * Wraps pugixml nodes in CXml handles that each hold a shared pointer to their document, so every
 * handle made from another one (a child, an appended element or a copy) keeps the same tree alive.
 * Reads convert pugixml's UTF-8 text to QString and return an empty handle, empty text or the
 * caller's default when the handle is null, and writes on a null handle do nothing. Element and
 * attribute names are checked with IsValidName before anything is created. Numeric getters parse
 * through LeadingNumber and then clamp the result to their own type.
 */
#include "config/Xml.h"

#include <pugixml.hpp>

#include <climits>

namespace {

QString fromUtf8(const char* text)
{
    return QString::fromUtf8(text);
}

}

// A handle without a document is forced empty, so a node pointer is never used without a handle
// owning the tree behind it.
CXml::CXml(std::shared_ptr<pugi::xml_document> document, pugi::xml_node_struct* node)
    : m_document(std::move(document)), m_node(node)
{
    if (!m_document)
        m_node = nullptr;
}

QString CXml::GetName() const
{
    return m_node ? fromUtf8(pugi::xml_node(m_node).name()) : QString();
}

QList<CXml> CXml::GetChildren() const
{
    QList<CXml> children;
    if (!m_node)
        return children;
    // Only element children are collected: text, comments and other node kinds are skipped.
    for (pugi::xml_node child : pugi::xml_node(m_node).children()) {
        if (child.type() == pugi::node_element)
            children.append(CXml(m_document, child.internal_object()));
    }
    return children;
}

CXml CXml::GetChild(const QString& name, bool create)
{
    if (!m_node || name.isEmpty())
        return CXml();
    const QByteArray utf8 = name.toUtf8();
    pugi::xml_node child = pugi::xml_node(m_node).child(utf8.constData());
    // Creation goes through AppendChild, so an invalid name gives an empty handle instead of a new
    // element.
    if (!child && create)
        return AppendChild(name);
    return child ? CXml(m_document, child.internal_object()) : CXml();
}

CXml CXml::AppendChild(const QString& name)
{
    // A name that XML cannot carry would make the whole file unreadable on the next start.
    if (!m_node || !IsValidName(name))
        return CXml();
    pugi::xml_node child = pugi::xml_node(m_node).append_child(name.toUtf8().constData());
    return child ? CXml(m_document, child.internal_object()) : CXml();
}

CXml CXml::AppendCopy(const CXml& element)
{
    if (!m_node || !element.m_node)
        return CXml();
    // The whole subtree is copied, and the source may belong to another document.
    pugi::xml_node copy = pugi::xml_node(m_node).append_copy(pugi::xml_node(element.m_node));
    return copy ? CXml(m_document, copy.internal_object()) : CXml();
}

void CXml::RemoveChildren()
{
    if (!m_node)
        return;
    pugi::xml_node node(m_node);
    // This removes children of every kind, text and comments included, while the element's own
    // attributes stay.
    while (node.first_child())
        node.remove_child(node.first_child());
}

bool CXml::HasAttribute(const QString& name) const
{
    return m_node && pugi::xml_node(m_node).attribute(name.toUtf8().constData());
}

QString CXml::GetAttribute(const QString& name, const QString& defaultValue) const
{
    if (!m_node)
        return defaultValue;
    const pugi::xml_attribute attribute = pugi::xml_node(m_node).attribute(name.toUtf8().constData());
    return attribute ? fromUtf8(attribute.value()) : defaultValue;
}

// The returned handle is the first owner of the new document, and the tree lives only as long as
// some handle made from it.
CXml CXml::NewDocument(const QString& rootName)
{
    if (!IsValidName(rootName))
        return CXml();
    auto document = std::make_shared<pugi::xml_document>();
    pugi::xml_node root = document->append_child(rootName.toUtf8().constData());
    return CXml(document, root.internal_object());
}

// Parses optional whitespace, an optional sign and then decimal digits, stopping at the first
// other character. For example " -42abc" gives -42, and "" or "abc" gives 0.
long long CXml::LeadingNumber(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')
                               || text.at(i) == QLatin1Char('\n') || text.at(i) == QLatin1Char('\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    long long value = 0;
    // Once the value reaches (LLONG_MAX - 9) / 10, further digits are dropped. For example twenty
    // nines give 999999999999999999 (eighteen nines), because the eighteenth digit pushes the
    // value past the limit.
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i) {
        // Saturate instead of overflowing: a hand-edited file may hold any number of digits.
        if (value < (LLONG_MAX - 9) / 10)
            value = value * 10 + (text.at(i).unicode() - '0');
    }
    return negative ? -value : value;
}

int CXml::GetAttributeInt(const QString& name, int defaultValue) const
{
    const QString text = GetAttribute(name);
    // A missing attribute also lands here, because GetAttribute returns an empty text by default.
    if (text.isEmpty())
        return defaultValue;
    const long long value = LeadingNumber(text);
    // Example: "3000000000" parses to 3000000000, which is clamped to INT_MAX.
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : int(value);
}

unsigned long CXml::GetAttributeULong(const QString& name, unsigned long defaultValue) const
{
    const QString text = GetAttribute(name);
    if (text.isEmpty())
        return defaultValue;
    // Example: "-1" becomes 4294967295 after truncation to 32 bits, and "5000000000" is first
    // capped at 0xFFFFFFFF.
    const long long value = LeadingNumber(text);
    // Colours are 32-bit values; a negative text wraps like the C library's conversion does.
    return static_cast<unsigned long>(static_cast<quint32>(value > 0xFFFFFFFFLL ? 0xFFFFFFFFLL : value));
}

bool CXml::GetAttributeFlag(const QString& name, bool defaultValue) const
{
    const QString text = GetAttribute(name);
    // Exact matches only: " 1", "true" or "01" give the default.
    if (text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("0"))
        return false;
    return defaultValue;
}

void CXml::SetAttribute(const QString& name, const QString& value)
{
    if (!m_node || !IsValidName(name))
        return;
    pugi::xml_node node(m_node);
    const QByteArray key = name.toUtf8();
    pugi::xml_attribute attribute = node.attribute(key.constData());
    // An existing attribute keeps its position, and a new one goes to the end of the attribute
    // list.
    if (!attribute)
        attribute = node.append_attribute(key.constData());
    attribute.set_value(value.toUtf8().constData());
}

void CXml::RemoveAttribute(const QString& name)
{
    if (!m_node)
        return;
    pugi::xml_node(m_node).remove_attribute(name.toUtf8().constData());
}

void CXml::SetAttributeInt(const QString& name, int value)
{
    SetAttribute(name, QString::number(value));
}

void CXml::SetAttributeULong(const QString& name, unsigned long value)
{
    SetAttribute(name, QString::number(value));
}

void CXml::SetAttributeFlag(const QString& name, bool value)
{
    SetAttribute(name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QList<QString> CXml::GetAttributeNames() const
{
    QList<QString> names;
    if (m_node) {
        for (pugi::xml_attribute attribute : pugi::xml_node(m_node).attributes())
            names.append(fromUtf8(attribute.name()));
    }
    return names;
}

QString CXml::GetText() const
{
    return m_node ? fromUtf8(pugi::xml_node(m_node).text().get()) : QString();
}

void CXml::SetText(const QString& text)
{
    if (!m_node)
        return;
    pugi::xml_node node(m_node);
    // Replace every text child, so the element ends up with exactly one text.
    for (pugi::xml_node child = node.first_child(); child;) {
        pugi::xml_node next = child.next_sibling();
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            node.remove_child(child);
        child = next;
    }
    // Empty text leaves no text child at all. Otherwise the text is put before any child elements.
    if (!text.isEmpty())
        node.prepend_child(pugi::node_pcdata).set_value(text.toUtf8().constData());
}

// The first character must be a letter, '_' or ':', and later ones may also be digits, '-' or '.'.
// For example "x-2" passes, while "2x" and "a b" fail.
bool CXml::IsValidName(const QString& name)
{
    if (name.isEmpty())
        return false;
    auto startChar = [](QChar c) {
        return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char(':');
    };
    if (!startChar(name.at(0)))
        return false;
    for (QChar c : name) {
        if (!(startChar(c) || c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.')))
            return false;
    }
    return true;
}

// The first node with that name in list order wins, and an empty handle means no node matched.
CXml CXmlList::GetFirst(const QString& name) const
{
    for (const CXml& node : m_nodes) {
        if (node.GetName() == name)
            return node;
    }
    return CXml();
}
