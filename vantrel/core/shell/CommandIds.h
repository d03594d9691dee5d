#pragma once

// The program's command numbers, shared by menus, tool bars and status pane double-clicks.
namespace Cmd {
// Data sources and connections
constexpr int Connect = 32866;
constexpr int Disconnect = 32867;
constexpr int RefreshCatalog = 32947;
constexpr int DataTypes = 32862;
constexpr int OdbcInfo = 32965;
constexpr int NewDataSource = 32978;
constexpr int OdbcAdministrator = 32827;
constexpr int FileDSNFolder = 32984;
// Panes and the window
constexpr int ViewSchemaBrowser = 32781;
constexpr int ViewProperties = 32782;
constexpr int ViewConsole = 32784;
constexpr int FullScreen = 32776;
constexpr int Tabs = 32845;
constexpr int Customize = 32775;
constexpr int KeyboardMap = 32777;
constexpr int WindowList = 131;
constexpr int WindowCascade = 57650;
constexpr int WindowTile = 57651;
constexpr int NextPane = 57680;
constexpr int PreviousPane = 57681;
// Settings and their dialogs
constexpr int Options = 32828;
constexpr int Plugins = 32995;
constexpr int Snippets = 33015;
constexpr int SavedQueries = 32858;
constexpr int Makros = 32850;
constexpr int OpenWorkingDir = 33025;
constexpr int OpenConfigDir = 33027;
constexpr int OpenMediaDir = 33030;
constexpr int OpenPluginDir = 33031;
constexpr int OpenConfigFile = 32997;
// Help
constexpr int Homepage = 32778;
constexpr int Feedback = 33016;
constexpr int CheckUpdate = 32957;
constexpr int AppAbout = 57664;
// Files
constexpr int FileNew = 57600;
constexpr int FileOpen = 57601;
constexpr int FileClose = 57602;
constexpr int FileSave = 57603;
constexpr int FileSaveAs = 57604;
constexpr int FilePrintSetup = 57606;
constexpr int FilePrint = 57607;
constexpr int FilePrintPreview = 57609;
// The recent files, most recent first.
constexpr int FileRecentFirst = 57616;
constexpr int FileRecentCount = 8;
constexpr int FileSaveAll = 33018;
constexpr int AppExit = 57665;
// Editing
constexpr int EditCopy = 57634;
constexpr int EditCut = 57635;
constexpr int EditFind = 57636;
constexpr int EditPaste = 57637;
constexpr int EditFindNext = 57640;
constexpr int EditSelectAll = 57642;
constexpr int EditUndo = 57643;
constexpr int EditRedo = 57644;
// The script window: its run, its grids, its editor
constexpr int Check = 33017;
constexpr int Run = 32774;
constexpr int CancelRun = 33019;
constexpr int RunStatement = 34200;
constexpr int RunToEnd = 34201;
constexpr int NextError = 34202;
constexpr int AutoCommit = 34203;
constexpr int Commit = 34204;
constexpr int Rollback = 34205;
constexpr int ViewHistory = 34206;
constexpr int RecordFirst = 59648;
constexpr int RecordLast = 59649;
constexpr int RecordNext = 59650;
constexpr int RecordPrevious = 59651;
constexpr int Comment = 32848;
constexpr int BookmarkSet = 32896;
constexpr int BookmarkDelete = 32897;
constexpr int BookmarkPrevious = 32898;
constexpr int BookmarkNext = 32899;
constexpr int ShowLineEnds = 32914;
constexpr int ShowWhiteSpace = 32915;
constexpr int LineNumbers = 32823;
constexpr int InsertSnippet = 33011;
// The script window's own panes and settings.
constexpr int CloseGrids = 32817;
constexpr int OutputPane = 32891;
constexpr int WindowProperties = 32998;
// Status pane double-clicks send the pane's indicator.
constexpr int StatusConsole = 103;
constexpr int StatusConnections = 105;
constexpr int StatusDataSources = 106;
// The visual looks; the ids are what the settings store keeps.
constexpr int AppLookFirst = 205;
constexpr int AppLookLast = 219;
// The six slots of the user-defined external tools.
constexpr int UserToolFirst = 32936;
constexpr int UserToolLast = 32941;
}

// The window messages of the classic frame, kept as numbers for whoever logs them.
namespace Msg {
constexpr int Report = 1123;
constexpr int StatusText = 1134;
constexpr int StatusProgress = 1135;
constexpr int StatusInfo = 1138;
constexpr int StatusContext = 1139;
}
