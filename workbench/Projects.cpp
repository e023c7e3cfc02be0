// Projects: the table and the choices behind the curves, saved and rebuilt.
#include "MainWindow.h"

#include "Controls.h"
#include "Messages.h"
#include "pages/PhasePage.h"
#include "pages/PseudoPage.h"
#include "pages/SchedulePage.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>

bool MainWindow::writeProject(const QString &path)
{
    QString error;
    const bool written = m_project.write(path, TableColumns, TableRows, table(), &error);
    if (!written)
        Messages::error(this, error);
    return written;
}

std::optional<ProjectFile> MainWindow::readProject(const QString &path)
{
    QString error;
    std::optional<ProjectFile> project = ProjectController::read(path, &error);
    if (!project)
        Messages::error(this, error);
    return project;
}

void MainWindow::SaveProjectasActionExecute()
{
    QFileDialog *dialog = m_saveProjectDialog.get();
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return;
    const QString path = dialog->selectedFiles().constFirst();
    if (writeProject(path))
        ProjectFileName = path;
}

void MainWindow::SaveProjectActionExecute()
{
    SaveProjectAction->setEnabled(false);
    if (ProjectFileName.isEmpty()) {
        SaveProjectasAction->trigger();
        return;
    }
    writeProject(ProjectFileName);
}

void MainWindow::OpenProjectActionExecute()
{
    QFileDialog *dialog = m_openProjectDialog.get();
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return;
    const QString path = dialog->selectedFiles().constFirst();
    // The whole file is checked before anything the user has is cleared.
    const std::optional<ProjectFile> project = readProject(path);
    if (!project)
        return;

    m_drawing.abort();
    RedoAction->setEnabled(false);
    if (DataOpened) {
        m_columnNames->clear();
        m_fiveColumnNames->clear();
    } else {
        m_project.clearSchedule();
    }
    DataOpened = true;
    clearPortraits();
    ClearAction->trigger();
    rebuildProject(*project);
    ProjectFileName = path;
    setTitleFor(path);
    for (ChartPage *page : chartPages())
        page->tableOpened();
    SaveProjectasAction->setEnabled(true);
    SaveProjectAction->setEnabled(false);
}

namespace {

// The pages as the project sees them: each page draws its own choices.
class PagesCanvas : public ProjectCanvas {
public:
    PagesCanvas(SchedulePage &schedule, PhasePage &phase, PseudoPage &pseudo)
        : m_schedule(schedule), m_phase(phase), m_pseudo(pseudo)
    {
    }
    DrawOutcome drawSchedule(const ScheduleChoice &c) override { return m_schedule.draw(c); }
    DrawOutcome drawPhase(const PhaseChoice &c) override { return m_phase.draw(c); }
    void noPhase() override { m_phase.showFirstColumn(); }
    DrawOutcome drawPseudo(const PseudoChoice &c) override { return m_pseudo.draw(c); }
    void noPseudo() override { m_pseudo.showFirstColumns(); }

private:
    SchedulePage &m_schedule;
    PhasePage &m_phase;
    PseudoPage &m_pseudo;
};

} // namespace

void MainWindow::rebuildProject(const ProjectFile &project)
{
    showTable(project.table);
    TableColumns = std::uint16_t(project.columns);
    TableRows = std::uint16_t(project.rows);
    fillColumnLists();
    for (QCheckBox *animate : {m_schedule->CheckBox1, m_phase->CheckBox2, m_pseudo->CheckBox3})
        animate->setChecked(false);

    // The curves are drawn at once, one by one; a record the table or the kernels cannot serve is
    // skipped and reported with the others in one message at the end.
    PagesCanvas canvas(*m_schedule, *m_phase, *m_pseudo);
    QString skipped;
    {
        const Messages::Batch quiet;
        skipped = ProjectController::rebuild(ProjectRecords::fromFile(project), canvas);
    }
    if (!skipped.isEmpty())
        Messages::error(this, skipped);
}
