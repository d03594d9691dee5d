/*
 * Builds read-only fields for a data source and its DBMS name and version; the DBMS fields stay
 * empty when no database is given. It also makes a word-wrapped notice saying that the data source
 * is in use.
 */
#include "shell/DataSourceFacts.h"

#include "catalog/ZConnections.h"
#include "catalog/ZDatabase.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

CDataSourceFacts::CDataSourceFacts(const CZDSN& dsn, const CZDatabase* database, QWidget* parent)
    : QWidget(parent), m_dsn(new QLineEdit(dsn.GetDSN())), m_dbms(new QLineEdit), m_version(new QLineEdit)
{
    if (database) {
        m_dbms->setText(database->GetDBMSName());
        m_version->setText(database->GetDBMSVersion());
    }
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    // One table gives each field its label and its accessible name, which is the label without its
    // last character; for example, "DBMS:" gives "DBMS".
    const struct {
        const char* label;
        QLineEdit* edit;
    } rows[] = {{"Datenquelle:", m_dsn}, {"DBMS:", m_dbms}, {"DBMS-Version:", m_version}};
    for (const auto& row : rows) {
        row.edit->setReadOnly(true);
        row.edit->setAccessibleName(QString::fromUtf8(row.label).chopped(1));
        form->addRow(QString::fromUtf8(row.label), row.edit);
    }
}

QLabel* CDataSourceFacts::BusyNotice(const CZDSN& dsn)
{
    auto* notice = new QLabel(CZConnections::InUseText(dsn));
    notice->setWordWrap(true);
    notice->setAccessibleName(QStringLiteral("Hinweis"));
    return notice;
}
