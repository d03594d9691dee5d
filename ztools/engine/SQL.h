#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// A simple SELECT statement taken apart: SELECT fields FROM tables [WHERE condition]
// [ORDER BY items]. Double-quoted texts stand in the parts as placeholders "[#n#]".
// Changing a part rebuilds the statement when it has one table and a select list.
class CSQL
{
public:
    CSQL() = default;
    explicit CSQL(const QString& text, int parse = 1);
    CSQL(const CSQL&) = default;
    CSQL& operator=(const CSQL&) = default;
    virtual ~CSQL() = default;

    virtual int Parse();
    virtual int Build();

    void SetSQL(const QString& text);
    const QString& GetSQL() const { return m_statement; }
    operator const QString&() const { return m_statement; }

    QString GetTable(int index) const;
    void SetTable(const QString& name);

    int GetFields(QStringList& fields, int withStrings) const;
    QString GetFieldAt(int index) const;
    int FindField(const QString& name) const;
    void AppendField(const QString& name);
    int RemoveField(int index);
    void SetFields(const QStringList& fields);
    int SelectAllFields() const { return m_allFields; }

    const QString& GetWhere() const { return m_condition; }
    void SetWhere(const QString& condition);

    int GetOrderByCount() const { return int(m_orderBy.size()); }
    int GetOrderBy(int index, QString& expression, QString& direction) const;
    void GetOrderBy(QString& items) const;
    int FindOrderBy(const QString& expression, QString& direction) const;
    int SetOrderBy(const QString& expression, const QString& direction);
    void AddOrderBy(const QString& expression, const QString& direction);
    void ClearOrderBy();

    int Reset() { return 1; }

    // The quoted texts by their placeholders.
    const QMap<QString, QString>& GetStrings() const { return m_strings; }

private:
    void Clear();
    QString Restore(const QString& text) const;

    QString m_statement;
    QStringList m_fields;
    QMap<QString, QString> m_strings;
    QStringList m_tables;
    QString m_condition;
    QStringList m_orderBy;
    int m_allFields = 0;
};
