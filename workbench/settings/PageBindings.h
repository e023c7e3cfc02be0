// What the stored options do to the main window: one function per part of it connects each setting
// of WorkbenchSettings to the controls it governs, so that a change of the setting, from the Options
// window, a page's own control or the settings file, reaches them at once. The windows are built in
// the design state, which the settings hold before they are loaded; the bindings follow changes.
#pragma once

class TForm1;
class WorkbenchSettings;

// The tool bar, and the language texts that the Options window reads, applied to every window.
void bindShell(TForm1 &form, WorkbenchSettings &settings);
// Chart1: legend, 3D view, the pen width of its six series.
void bindSchedulePage(TForm1 &form, WorkbenchSettings &settings);
// Chart2: legend, pen width; the companions Chart9 and GroupBox10; the "Fat portait" box CheckBox4.
void bindPhasePage(TForm1 &form, WorkbenchSettings &settings);
// Chart3: legend, pen width; the companions Chart10 and GroupBox11; the "Fat portait" box CheckBox8.
void bindPseudoPage(TForm1 &form, WorkbenchSettings &settings);
// Chart4 … Chart8: left edge (FiveChartsLeft), the time label Label20, pen widths.
void bindFivePage(TForm1 &form, WorkbenchSettings &settings);

// All of the above.
void bindSettings(TForm1 &form, WorkbenchSettings &settings);
