#include "Controls.h"

#include <QAction>
#include <QLabel>
#include <algorithm>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

UpDown::UpDown(const QString &name, int min, int max, int position, QWidget *parent)
    : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this)), m_min(min), m_max(max),
      m_position(position)
{
    setObjectName(name);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton *b : {m_up, m_down}) {
        b->setAutoRepeat(true);
        b->setFixedSize(17, 11);
        b->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(b);
    }
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    connect(m_up, &QToolButton::clicked, this, [this] { step(+1); });
    connect(m_down, &QToolButton::clicked, this, [this] { step(-1); });
    setFixedSize(17, 22);
}

void UpDown::setPosition(int position) { m_position = std::clamp(position, m_min, m_max); }

void UpDown::step(int delta)
{
    if (!isEnabled())
        return;
    setPosition(m_position + delta);
    emit mouseDown();
}

void ColumnNamesModel::clear()
{
    beginResetModel();
    m_names.clear();
    endResetModel();
}

void ColumnNamesModel::append(const QStringList &names)
{
    if (names.isEmpty())
        return;
    beginInsertRows(QModelIndex(), int(m_names.size()), int(m_names.size() + names.size() - 1));
    m_names += names;
    endInsertRows();
}

int ColumnNamesModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_names.size()); }

QVariant ColumnNamesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_names.size() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return m_names[index.row()];
}

void bindButton(QPushButton *button, QAction *action)
{
    auto sync = [button, action] {
        button->setText(action->text());
        button->setEnabled(action->isEnabled());
    };
    sync();
    QObject::connect(action, &QAction::changed, button, sync);
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
}

void setFontColor(QLabel *label, QColor color)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
}
