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

// A push button that stands for an action: it shows the action's text and enabled state and
// triggers it when clicked.
void bindButton(QPushButton *button, QAction *action);
