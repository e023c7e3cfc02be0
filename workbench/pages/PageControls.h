// The controls the chart pages are built from and what a page is given (the coordinator of the
// drawings, the column names, the settings), declared for the headers that only name them.
#pragma once

class DrawingCoordinator;
class QAbstractItemModel;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QTimer;
class UpDown;
class WorkbenchSettings;
