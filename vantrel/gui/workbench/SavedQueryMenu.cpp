/*
 * Builds the saved-queries menu afresh each time it is about to show. Offered reads the catalogue,
 * keeps each name once in sorted order and pairs it with the text for the product. Fill makes one
 * action per pair that hands the text to the host's insert callback, then adds "Verwalten...".
 * Every host callback is checked before use, so an unset one gives an empty string or does
 * nothing.
 */
#include "workbench/SavedQueryMenu.h"

#include "settings/QueryManager2.h"
#include "settings/QueryManagerDlg.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

CSavedQueryMenu::CSavedQueryMenu(const Host& host, QWidget* parent)
    : QMenu(QStringLiteral("Gespeicherte &Abfragen"), parent), m_host(host)
{
    setObjectName(QStringLiteral("savedQueriesMenu"));
    connect(this, &QMenu::aboutToShow, this, &CSavedQueryMenu::Fill);
}

QList<QPair<QString, QString>> CSavedQueryMenu::Offered(const QString& configFile, const QString& product)
{
    CQueryManager2 catalogue(configFile);
    catalogue.Load();
    QStringList names;
    // A name stored for several products appears in several rows; contains keeps only its first
    // occurrence.
    for (const CQueryManager2::Row& row : catalogue.GetRows()) {
        if (!names.contains(row.name))
            names.append(row.name);
    }
    QCollator collator{QLocale(QLocale::German, QLocale::Germany)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(), [&collator](const QString& a, const QString& b) {
        return collator.compare(a, b) < 0;
    });
    QList<QPair<QString, QString>> offered;
    // A name whose text is missing or empty for the product is dropped, so it gets no menu entry.
    for (const QString& name : std::as_const(names)) {
        QString text;
        // Without a connection the product is unknown: the default texts only.
        if (catalogue.GetText(name, product, text) && !text.isEmpty())
            offered.append({name, text});
    }
    return offered;
}

void CSavedQueryMenu::Fill()
{
    clear();
    const QString configFile = m_host.configFile ? m_host.configFile() : QString();
    const QString product = m_host.product ? m_host.product() : QString();
    const auto offered = Offered(configFile, product);
    for (const auto& query : offered) {
        QString label = query.first;
        // Doubling '&' keeps a name like "A&B" from making B a mnemonic; label is a copy, so
        // query.first is unchanged.
        QAction* action = addAction(label.replace(QLatin1Char('&'), QStringLiteral("&&")));
        action->setToolTip(query.second);
        action->setData(query.second);
        // The text is captured by value because offered is gone by the time the action fires.
        connect(action, &QAction::triggered, this, [this, text = query.second] {
            if (m_host.insert)
                m_host.insert(text);
        });
    }
    if (offered.isEmpty())
        addAction(QStringLiteral("(keine für diese Datenbank)"))->setEnabled(false);
    setToolTipsVisible(true);
    addSeparator();
    QAction* manage = addAction(QStringLiteral("&Verwalten..."));
    manage->setObjectName(QStringLiteral("manage"));
    connect(manage, &QAction::triggered, this, &CSavedQueryMenu::OnManage);
}

void CSavedQueryMenu::OnManage()
{
    CQueryManagerDlg dialog(m_host.dialogParent, m_host.configFile ? m_host.configFile() : QString());
    const QString product = m_host.product ? m_host.product() : QString();
    // An empty product falls back to the default product for the preset, while the insert target
    // keeps the empty one.
    dialog.SetPreset(product.isEmpty() ? CQuery::DefaultProduct() : product);
    dialog.SetInsertTarget({product, m_host.insert});
    dialog.exec();
}
