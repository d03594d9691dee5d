#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class COptions;
class COptionsManager;

// One row of an options page: what it shows and where its live value is.
struct COptionItem
{
    enum Kind { Flag, Number, Choice, Colour, Folder, Font };

    int id = 0;
    QString label;
    QString description;
    Kind kind = Flag;
    // Number: the range a value must lie in.
    int low = 0;
    int high = 0;
    // Choice: the entries; the value is the index of one.
    QStringList choices;
    // The live value: bool (flag), int (number, choice), uint (colour, red in the low byte),
    // QString (folder; font as its 14-field text).
    std::function<QVariant()> get;
    std::function<void(const QVariant&)> set;
};

// Items under one caption.
struct COptionItemGroup
{
    QString caption;
    QList<COptionItem> items;
};

// One page of the options dialog.
struct COptionPage
{
    // As the header line shows it, with its blanks.
    QString title;
    // The option group the page edits; for the general page the one that holds the directories.
    COptions* group = nullptr;
    QList<COptionItemGroup> groups;
};

// The seven pages of the options dialog over the manager's live groups, in their order.
QList<COptionPage> OptionPages(COptionsManager& manager);

namespace OptionValues {

// "Ja" and "Nein" for flags.
QString Yes();
QString No();
// Colours are stored with red in the low byte.
unsigned Rgb(int red, int green, int blue);
// The value as the page shows it.
QString Text(const COptionItem& item, const QVariant& value);
// The value of a text typed or chosen for the item; false with a German reason and no value
// when the text does not fit (a number outside its range, a folder that does not exist).
bool Parse(const COptionItem& item, const QString& text, QVariant& value, QString& error);

}
