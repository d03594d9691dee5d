#pragma once

// The program's command numbers, shared by menus, tool bars and status pane double-clicks.
namespace Cmd {
constexpr int Connect = 32866;
constexpr int Disconnect = 32867;
constexpr int ViewSchemaBrowser = 32781;
constexpr int ViewProperties = 32782;
constexpr int ViewConsole = 32784;
constexpr int FullScreen = 32776;
constexpr int Tabs = 32845;
constexpr int Makros = 32850;
constexpr int OpenWorkingDir = 33025;
constexpr int OpenConfigDir = 33027;
constexpr int OpenMediaDir = 33030;
constexpr int OpenPluginDir = 33031;
constexpr int OpenConfigFile = 32997;
constexpr int Homepage = 32778;
constexpr int Feedback = 33016;
constexpr int CheckUpdate = 32957;
constexpr int FileNew = 57600;
constexpr int FileOpen = 57601;
constexpr int AppExit = 57665;
constexpr int AppAbout = 57664;
constexpr int StatusConsole = 103;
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
