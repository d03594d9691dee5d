/*
 * Shows a read-only table of commands with their categories and keys, and can copy it as
 * tab-separated text or print it as an HTML table. The rows are copied into the dialog once, in
 * the constructor. The tree, the clipboard text and the printed table are all made from that one
 * list under the same three headers. AsText and AsHtml take the rows as an argument and use no
 * state of the dialog.
 */
#include "shell/KeyboardMapDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// One source for the three column titles, used alike by the tree, the text and the table.
QStringList Headers()
{
    return {QStringLiteral("Kategorie"), QStringLiteral("Befehl"), QStringLiteral("Tastenkombination")};
}
}

CKeyboardMapDlg::CKeyboardMapDlg(const QList<Row>& rows, QWidget* parent)
    : QDialog(parent), m_rows(rows), m_list(new QTreeWidget(this))
{
    setWindowTitle(QStringLiteral("Tastaturbelegung"));
    m_list->setAccessibleName(QStringLiteral("Befehle und Tastenkombinationen"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels(Headers());
    // Several rows can be selected, but copying and printing always take every row, not the
    // selection.
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (const Row& row : m_rows)
        m_list->addTopLevelItem(new QTreeWidgetItem(QStringList{row.category, row.command, row.keys}));
    // The columns are sized after the rows are in, so each width fits the longest text of its
    // column.
    for (int column = 0; column < 3; ++column)
        m_list->resizeColumnToContents(column);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* print = buttons->addButton(QStringLiteral("&Drucken..."), QDialogButtonBox::ActionRole);
    QPushButton* copy = buttons->addButton(QStringLiteral("&Kopieren"), QDialogButtonBox::ActionRole);
    QPushButton* close = buttons->addButton(QStringLiteral("Schließen"), QDialogButtonBox::RejectRole);
    connect(print, &QPushButton::clicked, this, &CKeyboardMapDlg::OnPrint);
    connect(copy, &QPushButton::clicked, this, &CKeyboardMapDlg::OnCopy);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    resize(640, 480);
}

QString CKeyboardMapDlg::AsText(const QList<Row>& rows)
{
    // The header line comes first; a row Datei / Speichern / Strg+S then becomes
    // "Datei\tSpeichern\tStrg+S\n".
    QString text = Headers().join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (const Row& row : rows)
        text += row.category + QLatin1Char('\t') + row.command + QLatin1Char('\t') + row.keys + QLatin1Char('\n');
    return text;
}

QString CKeyboardMapDlg::AsHtml(const QList<Row>& rows)
{
    QString html = QStringLiteral("<h3>Tastaturbelegung</h3><table border=\"1\" cellspacing=\"0\" cellpadding=\"3\"><tr>");
    for (const QString& header : Headers())
        html += QStringLiteral("<th align=\"left\">%1</th>").arg(header.toHtmlEscaped());
    html += QStringLiteral("</tr>");
    for (const Row& row : rows) {
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>")
                    .arg(row.category.toHtmlEscaped(), row.command.toHtmlEscaped(), row.keys.toHtmlEscaped());
    }
    return html + QStringLiteral("</table>");
}

void CKeyboardMapDlg::OnCopy()
{
    QApplication::clipboard()->setText(AsText(m_rows));
}

void CKeyboardMapDlg::Print(QPrinter& printer) const
{
    QTextDocument document;
    // The document is built from the same rows as the dialog and lives only for this one print.
    document.setHtml(AsHtml(m_rows));
    document.print(&printer);
}

void CKeyboardMapDlg::OnPrint()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    // A cancelled print dialog prints nothing.
    if (dialog.exec() == QDialog::Accepted)
        Print(printer);
}
