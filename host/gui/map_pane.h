// The map pane of the panel window: the moving map of map/ (map_panel.h) in a dock
// beside the panel, reading the unit's shared areas like tervane-map does. The
// pane can be hidden and shown again (View menu, F2), moved to the other side of
// the window or floated as a window of its own; a hidden pane reads nothing.
#pragma once

#include <QMainWindow>
#include <string>

namespace host {

class PanelWindow;

// A main window holding `panel` (it takes it over) with the map pane docked on its
// right, shown or hidden as `showMap` says. `simDir` holds the map's land,
// airport and navaid files.
QMainWindow* WrapWithMapPane(PanelWindow* panel, const std::string& simDir, bool showMap);

}  // namespace host
