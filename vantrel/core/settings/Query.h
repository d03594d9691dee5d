#pragma once

#include <QMap>
#include <QString>

// A saved query: one name, a text for every database product (the default) and texts for
// particular products. A specific text never equals the default: the default already says it.
class CQuery
{
public:
    explicit CQuery(const QString& name = QString()) : m_name(name) {}

    // "< Default >", an empty and a null product all mean the default text.
    static QString DefaultProduct() { return QStringLiteral("< Default >"); }
    static bool IsDefault(const QString& product) { return product.isEmpty() || product == DefaultProduct(); }

    const QString& GetName() const { return m_name; }
    const QString& GetDefaultText() const { return m_default; }
    // Product name to text, in the product names' order.
    const QMap<QString, QString>& GetSpecificTexts() const { return m_specific; }
    bool IsEmpty() const { return m_default.isEmpty() && m_specific.isEmpty(); }

    void SetText(const QString& product, const QString& text);
    // The product's own text, else the default (fromDefault set); false when there is neither.
    bool GetText(const QString& product, QString& text, bool* fromDefault = nullptr) const;
    // False when the product has no text of its own.
    bool DeleteText(const QString& product);

private:
    QString m_name;
    QString m_default;
    QMap<QString, QString> m_specific;
};
