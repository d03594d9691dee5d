#pragma once

#include <QString>
#include <QStringList>

// A string list with the searches, the joining and the stable sort the rest of the system uses.
class CZStringArray : public QStringList
{
public:
    using QStringList::QStringList;
    CZStringArray() = default;
    CZStringArray(const QStringList& other) : QStringList(other) {}

    int Find(const QString& text, bool caseSensitive) const;
    // Removes the first element equal to the text (exactly).
    bool Remove(const QString& text);
    // Nothing before the first or after the last element.
    QString GetAsCSV(QChar separator) const;
    // Without regard to case; elements that compare equal keep their order.
    void Sort(bool ascending);
};
