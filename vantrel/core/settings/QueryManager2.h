#pragma once

#include "config/Xml.h"
#include "settings/Query.h"

#include <QList>
#include <QMap>
#include <QStringList>

// The catalogue of saved queries in the section "queries" of the configuration file. Loading
// replaces the catalogue by the file's (the three built-in queries, written at once, when the file
// has none); saving rewrites the section, and keeps the entries that loading could not use.
class CQueryManager2
{
public:
    // Null: the configuration file in the configuration directory.
    explicit CQueryManager2(const QString& configFile = QString());

    struct Row
    {
        QString name;
        QString product; // "< Default >" for the default text
        QString text;
    };

    bool Load();
    bool Save() const;
    // False (nothing stored) without a name or a text.
    bool Store(const QString& name, const QString& product, const QString& text);
    bool GetText(const QString& name, const QString& product, QString& text, bool* fromDefault = nullptr) const;
    bool DeleteText(const QString& name, const QString& product);
    // One row per text of every non-empty query, the default first, in the catalogue's order.
    QList<Row> GetRows() const;
    int GetCount() const;
    void Clear();

    const QString& GetConfigFile() const { return m_configFile; }
    // What the last load found unusable, one German line per entry.
    const QStringList& GetProblems() const { return m_problems; }

    // The products the program knows: "systems;dbms" products, or the usual four.
    static QStringList KnownProducts(const QString& configFile = QString());
    static QString SectionName() { return QStringLiteral("queries"); }

private:
    void StoreBuiltIns();
    void Write(CXml& section) const;

    QString m_configFile;
    QMap<QString, CQuery> m_queries;
    // Entries of the section that loading could not use; saving writes them back unchanged.
    QList<CXml> m_foreign;
    QStringList m_problems;
};
