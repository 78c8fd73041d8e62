#pragma once

// Command numbers of the main window. They are the identities of the menu actions (stored as
// each QAction's data), so a command means the same whichever menu or popup it comes from.
namespace Command {
inline constexpr int About = 16; // "&About Kestrel..."
inline constexpr int Exit = 32771;
inline constexpr int MenuGo = 32772;   // menu bar Simulation > Go
inline constexpr int MenuStop = 32773; // menu bar Simulation > Stop
inline constexpr int Reset = 32775;
inline constexpr int OglInfo = 32776;
inline constexpr int SaveFrames = 32777;
inline constexpr int Rotate = 32781;
inline constexpr int Pan = 32782;
inline constexpr int Zoom = 32783;
inline constexpr int Stop = 32784; // popup Stop
inline constexpr int Go = 32785;   // popup Go
inline constexpr int StatusBar = 32790;
inline constexpr int Step = 32791;
inline constexpr int Reload = 32792;
inline constexpr int ResetView = 32793;
inline constexpr int FitAll = 32794;
inline constexpr int Diagnostics = 32795;
inline constexpr int Contacts = 32796;
inline constexpr int Wireframe = 32797;
inline constexpr int Axes = 32798;
inline constexpr int SavePicture = 32799;
inline constexpr int Faster = 32800;
inline constexpr int Slower = 32801;
inline constexpr int Keys = 32802;
inline constexpr int ExportPlot = 32803;
inline constexpr int FitOnLoad = 32804;
inline constexpr int FollowSelected = 32805;
inline constexpr int ViewFront = 32806;
inline constexpr int ViewBack = 32807;
inline constexpr int ViewLeft = 32808;
inline constexpr int ViewRight = 32809;
inline constexpr int ViewTop = 32810;
inline constexpr int ViewBottom = 32811;
inline constexpr int StartView = 32812;
inline constexpr int Grid = 32813;
inline constexpr int Shadows = 32814;
inline constexpr int InspectPanel = 32815;
inline constexpr int BodiesPanel = 32816;
inline constexpr int PlotPanel = 32817;
inline constexpr int Sleep = 32818;           // Simulation > Sleep
inline constexpr int GapKeeping = 32819;      // Simulation > Gap Keeping
inline constexpr int BounceThreshold = 32820; // Simulation > Bounce Threshold...
inline constexpr int Open = 57601;
} // namespace Command

// Identity of the window timer that drives a running simulation.
inline constexpr int SimulationTimerId = 32786;
