#pragma once

#include "ZDSN.h"
#include "ui/editor/ZSciDoc.h"

#include <QStringList>

#include <functional>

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

    // What closing does with unsaved changes, by the exit option "SaveDocuments".
    enum SaveDocuments : int { SaveAsk = 0, SaveAlways = 1, SaveNever = 2 };
    // True when the document may close: nothing to save, saved, or thrown away as the option or
    // the user says. False keeps it open (the user cancelled, or saving failed and was told).
    bool SaveModified(int saveDocuments);
    // Saves under its path, or asks for one first when it has none; false when not saved.
    bool DoFileSave();
    // Asks for a file (offering the present name) and saves there; false when not saved.
    bool DoFileSaveAs();
    void SetPathName(const QString& path) override;

    // Asks for the file a document without one is saved to; true with the path when chosen.
    using SavePrompt = std::function<bool(QString& path)>;
    // The program installs its file dialog; without one nothing can be saved under a new name.
    static void SetSavePrompt(SavePrompt prompt);

    // Where a saved script's data source is kept between sessions, by the file's path. Recall
    // answers an invalid data source when none is known (or it is gone). Without one a script
    // opens on the active data source.
    struct DSNMemory
    {
        std::function<void(const QString& path, const CZDSN& dsn)> remember;
        std::function<CZDSN(const QString& path)> recall;
    };
    static void SetDSNMemory(DSNMemory memory);

    QStringList m_strings;

signals:
    void DSNChanged();
    void StartTextChanged(const QString& text, bool run);
    // The document has another file (and with it another title).
    void PathChanged();

private:
    // Saves to the path; an empty path asks for one first, offering `offer`.
    bool Save(QString path, const QString& offer);

    CZDSN m_dsn;
    QString m_startText;
};
