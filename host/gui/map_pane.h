// The map pane of the panel window: the moving map of map/ (map_panel.h) in a dock
// beside the panel, reading the unit's shared areas like tervane-map does. The
// pane can be hidden and shown again (View menu, F2), moved to the other side of
// the window or floated as a window of its own; a hidden pane reads nothing. The
// View menu also switches the panel's fit mode (F3).
#pragma once

#include <QMainWindow>
#include <QSize>
#include <string>

class QScreen;

namespace host {

class PanelWindow;

// A main window holding `panel` (it takes it over) with the map pane docked on its
// right, shown or hidden as `showMap` says. `simDir` holds the map's land,
// airport and navaid files; what is missing or damaged among them is added to
// `notes` (a line each), for the caller to tell.
QMainWindow* WrapWithMapPane(PanelWindow* panel, const std::string& simDir, bool showMap,
                             std::string* notes = nullptr);

// What a window manager adds around a window (title bar, borders), kept free when
// the window is sized before it is shown and its frame is not yet known.
constexpr QSize kFrameReserve{16, 40};

// Makes the window of WrapWithMapPane fit the available part of `screen` (the
// primary screen when null), its frame included: the map pane shrinks to its
// least width, then a panel of fixed scale is drawn smaller (not below 0.25); a
// fitted panel follows the window anyway. Places the window on that screen.
// Returns what it changed for the user ("" when the window fitted as it was).
std::string FitWindowToScreen(QMainWindow* shell, PanelWindow* panel, QScreen* screen = nullptr);

}  // namespace host
