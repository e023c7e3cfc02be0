// Small controls the workbench's pages are built from.
#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QStringList>
#include <QWidget>

class QAction;
class QLabel;
class QPushButton;
class QToolButton;

// A pair of arrow buttons that step a position within a range; the value is shown by a label beside it.
// To assistive tools it is a spin box whose value is the position.
class UpDown : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int position READ position WRITE setPosition NOTIFY positionChanged)
    Q_PROPERTY(int minimum READ minimum CONSTANT)
    Q_PROPERTY(int maximum READ maximum CONSTANT)
public:
    UpDown(const QString &name, int min, int max, int position, QWidget *parent = nullptr);

    int position() const { return m_position; }
    void setPosition(int position);
    int minimum() const { return m_min; }
    int maximum() const { return m_max; }

    // Steps as a click on the upper (+1) or lower (-1) arrow does.
    void step(int delta);

signals:
    void positionChanged(int position);
    // A click on an arrow, after the position has moved.
    void mouseDown();

private:
    QToolButton *m_up, *m_down;
    int m_min, m_max, m_position;
};

// The column names offered by the column lists. Several lists share one model; their selections
// stay their own.
class ColumnNamesModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void clear();
    void append(const QStringList &names);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QStringList m_names;
};

// Grey captions mark the controls of a choice that does not apply (colour 8421504).
inline const QColor DisabledCaption(128, 128, 128);
void setFontColor(QLabel *label, QColor color);

// Widens the captioned controls of a container laid out by hand (labels, buttons, check boxes, radio
// buttons, group box titles), and the container itself, so that each caption fits in the control's
// own font, never below the control's designed width. A control that grows pushes the controls to its
// right in its row along, keeping the designed gaps. Nested containers are fitted first. The first
// call records the designed geometry, so later calls (a new language, a longer text) start from it.
// Returns the container's width.
int fitToCaptions(QWidget *container);
// True when every control in `container` already has the width fitToCaptions would give it.
bool captionsFit(QWidget *container);
// Marks `container` and the hand-laid containers inside it with the property FitsCaptions and installs
// `filter` on them, so that the filter hears of a caption that changed (a layout request) and of a
// container shown again, and can fit them anew.
inline constexpr char FitsCaptions[] = "fitsCaptions";
void watchCaptions(QWidget *container, QObject *filter);
// The width a captioned control needs for its caption, or 0 for a control without one.
// A caption as it is shown: its "&" marks go, "&&" standing for one "&".
QString withoutAccelerators(const QString &caption);
int captionWidth(const QWidget *control);

// A push button that stands for an action: it shows the action's text and enabled state and
// triggers it when clicked.
void bindButton(QPushButton *button, QAction *action);
