#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QPrinter;
class QTreeWidget;

// "Tastaturbelegung": every command of the main window with its keys, to print or to copy.
class CKeyboardMapDlg : public QDialog
{
    Q_OBJECT
public:
    struct Row
    {
        QString category;
        QString command;
        // The keys as the user reads them ("Strg+S"), several separated by ", ".
        QString keys;
    };

    CKeyboardMapDlg(const QList<Row>& rows, QWidget* parent = nullptr);

    const QList<Row>& GetRows() const { return m_rows; }
    QTreeWidget* List() const { return m_list; }

    // One line per command, the three columns separated by tabs, with a header line.
    static QString AsText(const QList<Row>& rows);
    // The same as a table for printing.
    static QString AsHtml(const QList<Row>& rows);

    void OnCopy();
    void OnPrint();
    void Print(QPrinter& printer) const;

private:
    QList<Row> m_rows;
    QTreeWidget* m_list;
};
