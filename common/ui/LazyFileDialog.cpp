/*
 * The description is held until get() is first called; that call builds the dialog, and later
 * calls return the same one with its state kept. The folder is told of the dialog in that first
 * call only, as each watch() adds another connection.
 */
#include "LazyFileDialog.h"

#include "DialogFolder.h"

LazyFileDialog::LazyFileDialog(QWidget *parent, Spec spec, DialogFolder *folder)
    : m_parent(parent), m_spec(std::move(spec)), m_folder(folder)
{
}

QFileDialog *LazyFileDialog::get()
{
    if (!m_dialog) {
        m_dialog = new QFileDialog(m_parent, m_spec.title);
        m_dialog->setObjectName(m_spec.objectName);
        m_dialog->setAcceptMode(m_spec.mode);
        m_dialog->setFileMode(m_spec.mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        m_dialog->setNameFilters(m_spec.filters);
        if (!m_spec.defaultSuffix.isEmpty())
            m_dialog->setDefaultSuffix(m_spec.defaultSuffix);
        // Added to the options the dialog already has, which setOptions alone would replace.
        if (m_spec.options)
            m_dialog->setOptions(m_dialog->options() | m_spec.options);
        if (m_folder)
            m_folder->watch(m_dialog);
    }
    return m_dialog;
}
