// How the desktop recognises the game's windows: the class that matches the
// desktop entry's StartupWMClass, the process id and the game's icon.
#pragma once

// WM_CLASS of every window the game opens: instance name and class name.
inline constexpr char PLAT_WM_CLASS_NAME[] = "tolmerand";
inline constexpr char PLAT_WM_CLASS_CLASS[] = "Tolmerand";

// Sets WM_CLASS, _NET_WM_PID (with WM_CLIENT_MACHINE) and _NET_WM_ICON on the
// window of the current OpenGL context; call it on the display thread right
// after the window is created. Does nothing without a current window.
void plat_window_set_identity();
