/*
 * Keeps one query's default text and its per-product texts so that no product text ever equals the
 * default.
 */
#include "settings/Query.h"

void CQuery::SetText(const QString& product, const QString& text)
{
    if (IsDefault(product)) {
        m_default = text;
        // A new default drops the product texts that now equal it: with default "A" and Oracle
        // "B", setting the default to "B" removes Oracle's entry.
        m_specific.removeIf([&text](const auto& entry) { return entry.value() == text; });
    } else if (text == m_default) {
        m_specific.remove(product);
    } else {
        m_specific.insert(product, text);
    }
}

bool CQuery::GetText(const QString& product, QString& text, bool* fromDefault) const
{
    if (fromDefault)
        *fromDefault = false;
    if (!IsDefault(product)) {
        const QString own = m_specific.value(product);
        // An empty stored text counts as none and falls back to the default.
        if (!own.isEmpty()) {
            text = own;
            return true;
        }
        if (fromDefault)
            *fromDefault = true;
    }
    text = m_default;
    return !m_default.isEmpty();
}

bool CQuery::DeleteText(const QString& product)
{
    if (IsDefault(product)) {
        m_default.clear();
        return true;
    }
    return m_specific.remove(product) > 0;
}
