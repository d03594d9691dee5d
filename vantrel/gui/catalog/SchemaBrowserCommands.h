#pragma once

#include <QList>
#include <QString>

// The commands of the schema browser, their menu texts and when they can be used.
namespace SchemaCmd {
constexpr int Connect = 32866;
constexpr int Disconnect = 32867;
constexpr int NewQuery = 57600;
constexpr int SetInActiveEditor = 33004;
constexpr int DataTypes = 32862;
constexpr int Conformance = 32994;
constexpr int Delete = 32961;
constexpr int Edit = 32962;
constexpr int Refresh = 33033;
constexpr int Open = 32932;
constexpr int PlainSelect = 32783;
constexpr int SelectWindow = 32927;
constexpr int InsertWindow = 32928;
constexpr int UpdateWindow = 32929;
constexpr int DeleteWindow = 32930;
constexpr int SelectClipboard = 32934;
constexpr int InsertClipboard = 32938;
constexpr int UpdateClipboard = 32940;
constexpr int DeleteClipboard = 32941;
constexpr int SelectFile = 32936;
constexpr int InsertFile = 32942;
constexpr int UpdateFile = 32944;
constexpr int DeleteFile = 32945;
constexpr int InsertSnippet = 33011;
constexpr int Execute = 33013;
constexpr int NewUserDSN = 32969;
constexpr int NewSystemDSN = 32968;
constexpr int NewFileDSN = 32976;
constexpr int SavedQueries = 32803;
constexpr int UserQueryFirst = 32804;
constexpr int UserQueryLast = 32813;
constexpr int SortedInsert = 504;
constexpr int PreferredDSN = 32830;
constexpr int Find = 57636;
constexpr int FindNext = 57640;
}

// What the enabling rules look at: the caret item and the state around it.
struct CSchemaCommandState
{
    int kind = -1;                // node kind of the caret item, -1 without one
    bool connected = false;       // the item's data source has an open connection
    bool activeView = false;      // a script window is in front
    int userQueries = 0;
    bool sorted = false;
    bool preferred = false;       // the item's text is the preferred data source
};

struct CSchemaCommand
{
    int id;
    QString text;
};

namespace SchemaBrowserCommands {

// Every command with its menu text (empty for those without a menu entry).
const QList<CSchemaCommand>& All();
QString Text(int id);
bool IsEnabled(int id, const CSchemaCommandState& state);
bool IsChecked(int id, const CSchemaCommandState& state);
// True for the script-generation commands that another part of the program carries out.
bool IsScriptGeneration(int id);

// The context menu of a node kind: command ids, 0 a separator, -1 the popup "Skript für
// Tabelle als" with its four submenus. Empty for kinds without a menu.
QList<int> ContextMenu(int kind);
// The context menu manager's name of the menu of a node kind.
QString ContextMenuName(int kind);

}
