#pragma once

#include "ZDSN.h"
#include "ui/editor/ZSciDoc.h"

#include <QStringList>

// A script document: the editor text and the data source it runs against.
class CSQLDoc : public CZSciDoc
{
    Q_OBJECT
public:
    explicit CSQLDoc(QObject* parent = nullptr);

    const CZDSN& GetDSN() const { return m_dsn; }
    // Stores a data source that differs from the current one; with notify the views hear of it.
    void SetDSN(const CZDSN& dsn, bool notify);
    // The data source named by $(.ActiveDSN), when that is a valid one.
    void TakeActiveDSN();

    const QString& GetStartText() const { return m_startText; }
    // A new, non-empty text goes into the views with notify and, with run, is run like F5.
    void SetStartText(const QString& text, bool notify, bool run);

    bool OnOpenDocument(const QString& path, QString& error) override;

    QStringList m_strings;

signals:
    void DSNChanged();
    void StartTextChanged(const QString& text, bool run);

private:
    CZDSN m_dsn;
    QString m_startText;
};
