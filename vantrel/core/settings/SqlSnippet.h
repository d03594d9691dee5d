#pragma once

#include "config/Xml.h"

#include <QList>
#include <QMap>
#include <QString>

// A named piece of SQL: a default text and texts for particular database products.
class CSqlSnippet
{
public:
    explicit CSqlSnippet(const QString& name = QString()) : m_name(name) {}

    const QString& GetName() const { return m_name; }
    const QString& GetDefaultText() const { return m_default; }
    const QMap<QString, QString>& GetProductTexts() const { return m_texts; }

    // The product's own text when it has one, else the default (possibly empty).
    QString GetText(const QString& product) const;
    // An empty text is refused; an empty product sets the default.
    bool SetText(const QString& product, const QString& text);

    // Elements inside the snippet that loading did not understand; written back as they were.
    QList<CXml>& Foreign() { return m_foreign; }
    const QList<CXml>& Foreign() const { return m_foreign; }

private:
    QString m_name;
    QString m_default;
    QMap<QString, QString> m_texts;
    QList<CXml> m_foreign;
};
