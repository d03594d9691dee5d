#pragma once

#include <QMenu>

#include <functional>

// "Gespeicherte Abfragen" in the editor's "Einfügen" menu: every saved query that has a text for
// the database product of the window's connection (its own or the default one), by name; the
// chosen one's text goes to the caret. "Verwalten..." opens the saved-queries dialog, whose
// "Einfügen" does the same. Filled from the configuration file each time it opens.
class CSavedQueryMenu : public QMenu
{
    Q_OBJECT
public:
    struct Host
    {
        std::function<QString()> configFile;
        // The database product of the open connection; empty without one.
        std::function<QString()> product;
        std::function<void(const QString& text)> insert;
        // The parent of the saved-queries dialog.
        QWidget* dialogParent = nullptr;
    };
    CSavedQueryMenu(const Host& host, QWidget* parent = nullptr);

    // The names offered for the product, in German order, each with its text.
    static QList<QPair<QString, QString>> Offered(const QString& configFile, const QString& product);

    void Fill();
    void OnManage();

private:
    Host m_host;
};
