#pragma once

#include "ZDSN.h"
#include "ui/Dialog.h"

class CDataSourceLists;

// "Datenquelle auswählen": the user, system and file data sources; OK takes the selected one.
class CDataSourceChooserDlg : public CZDialog
{
    Q_OBJECT
public:
    explicit CDataSourceChooserDlg(QWidget* parent = nullptr);

    CDataSourceLists* GetLists() const { return m_lists; }
    // After OK: the chosen data source.
    const CZDSN& GetChosen() const { return m_chosen; }
    // What the driver manager connects it with: "DSN=name" or "FILEDSN=path", followed by the
    // attributes of `given` other than a data source or driver (a login typed so far).
    static QString ConnectStringOf(const CZDSN& dsn, const QString& given = QString());

    void accept() override;

private:
    CDataSourceLists* m_lists;
    CZDSN m_chosen;
};
