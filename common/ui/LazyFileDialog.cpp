#include "LazyFileDialog.h"

#include <QFileDialog>

LazyFileDialog::LazyFileDialog(QWidget *parent, QString objectName, QString title,
                               std::function<void(QFileDialog &)> setUp)
    : m_parent(parent), m_objectName(std::move(objectName)), m_title(std::move(title)), m_setUp(std::move(setUp))
{
}

QFileDialog *LazyFileDialog::get()
{
    if (!m_dialog) {
        m_dialog = new QFileDialog(m_parent, m_title);
        m_dialog->setObjectName(m_objectName);
        if (m_setUp)
            m_setUp(*m_dialog);
    }
    return m_dialog;
}
