#pragma once

#include <QList>
#include <QString>

#include <memory>

namespace pugi {
struct xml_node_struct;
class xml_document;
}

// A handle to one element of a parsed XML tree. Handles share the tree they point into, so an
// element stays valid as long as any handle to it lives, even after its document was closed.
// An empty handle (IsNull) answers every lookup with another empty handle and ignores writes.
class CXml
{
public:
    CXml() = default;
    CXml(std::shared_ptr<pugi::xml_document> document, pugi::xml_node_struct* node);

    bool IsNull() const { return m_node == nullptr; }
    explicit operator bool() const { return !IsNull(); }

    QString GetName() const;
    QList<CXml> GetChildren() const;
    // The first child element of that name; appended when missing and create is set.
    CXml GetChild(const QString& name, bool create = false);
    CXml AppendChild(const QString& name);
    // A deep copy of an element of any tree, appended as the last child.
    CXml AppendCopy(const CXml& element);
    void RemoveChildren();

    bool HasAttribute(const QString& name) const;
    QString GetAttribute(const QString& name, const QString& defaultValue = QString()) const;
    // Missing or empty gives the default; anything else its leading decimal number (no digits: 0).
    int GetAttributeInt(const QString& name, int defaultValue) const;
    unsigned long GetAttributeULong(const QString& name, unsigned long defaultValue) const;
    // Only "1" and "0" count; anything else gives the default.
    bool GetAttributeFlag(const QString& name, bool defaultValue) const;

    void SetAttribute(const QString& name, const QString& value);
    void RemoveAttribute(const QString& name);
    void SetAttributeInt(const QString& name, int value);
    void SetAttributeULong(const QString& name, unsigned long value);
    void SetAttributeFlag(const QString& name, bool value);
    // Attribute names in document order, for callers that carry unknown attributes along.
    QList<QString> GetAttributeNames() const;

    QString GetText() const;
    void SetText(const QString& text);

    bool operator==(const CXml& other) const { return m_node == other.m_node; }
    bool operator!=(const CXml& other) const { return m_node != other.m_node; }

    // The root element of a new document of its own, kept in memory only.
    static CXml NewDocument(const QString& rootName);

    // True when the text can be written as an element or attribute name.
    static bool IsValidName(const QString& name);
    // The leading decimal number of a text as the configuration file reads numbers.
    static long long LeadingNumber(const QString& text);

private:
    std::shared_ptr<pugi::xml_document> m_document;
    pugi::xml_node_struct* m_node = nullptr;
};

// The element children of a section. Empty (IsNull) only when there was no document to ask.
class CXmlList
{
public:
    CXmlList() = default;
    explicit CXmlList(QList<CXml> nodes) : m_valid(true), m_nodes(std::move(nodes)) {}

    bool IsNull() const { return !m_valid; }
    int GetLength() const { return int(m_nodes.size()); }
    CXml GetItem(int index) const { return index >= 0 && index < m_nodes.size() ? m_nodes.at(index) : CXml(); }
    CXml GetFirst(const QString& name) const;
    const QList<CXml>& Nodes() const& { return m_nodes; }
    // A temporary list hands its nodes over, so a loop over GetChildren(...).Nodes() is safe.
    QList<CXml> Nodes() && { return std::move(m_nodes); }

private:
    bool m_valid = false;
    QList<CXml> m_nodes;
};
