/*
 * Looks up a snippet's text for a product, falling back to the default, and stores new texts.
 */
#include "settings/SqlSnippet.h"

QString CSqlSnippet::GetText(const QString& product) const
{
    if (!product.isEmpty()) {
        const QString own = m_texts.value(product);
        // An empty own text falls through to the default.
        if (!own.isEmpty())
            return own;
    }
    return m_default;
}

bool CSqlSnippet::SetText(const QString& product, const QString& text)
{
    if (text.isEmpty())
        return false;
    if (product.isEmpty())
        m_default = text;
    else
        m_texts.insert(product, text);
    return true;
}
