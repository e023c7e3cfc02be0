// What the stored options do to the main window's shell; each chart page binds the settings it uses
// itself (workbench/pages). A change of a setting, from the Options window, a page's own control or
// the settings file, reaches the controls at once. The windows are built in the design state, which
// the settings hold before they are loaded; the bindings follow changes.
#pragma once

class MainWindow;
class WorkbenchSettings;

// The tool bar, and the language texts that the Options window reads, applied to every window.
void bindShell(MainWindow &form, WorkbenchSettings &settings);
