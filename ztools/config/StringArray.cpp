/*
 * Adds to QStringList a linear search, removal of the first exact match, joining and a stable sort
 * that ignores case.
 */
#include "config/StringArray.h"

#include <algorithm>

int CZStringArray::Find(const QString& text, bool caseSensitive) const
{
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Linear scan returning the first match, or -1 when none matches.
    for (int i = 0; i < size(); ++i) {
        if (at(i).compare(text, cs) == 0)
            return i;
    }
    return -1;
}

bool CZStringArray::Remove(const QString& text)
{
    const int index = Find(text, true);
    if (index < 0)
        return false;
    removeAt(index);
    return true;
}

QString CZStringArray::GetAsCSV(QChar separator) const
{
    return join(separator);
}

void CZStringArray::Sort(bool ascending)
{
    // stable_sort keeps case-equal elements in input order: "b", "A", "a" sorted ascending gives
    // "A", "a", "b".
    std::stable_sort(begin(), end(), [ascending](const QString& a, const QString& b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return ascending ? order < 0 : order > 0;
    });
}
