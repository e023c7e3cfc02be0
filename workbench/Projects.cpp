// Projects: the table and the choices behind the curves, saved and rebuilt.
#include "Main.h"

#include "Chart.h"
#include "Controls.h"
#include "Messages.h"
#include "ProjectFile.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

bool TForm1::writeProject(const QString &path)
{
    QString error;
    const bool written = m_project.write(path, TableColumns, TableRows, table(), &error);
    if (!written)
        Messages::error(this, error);
    return written;
}

std::optional<ProjectFile> TForm1::readProject(const QString &path)
{
    QString error;
    std::optional<ProjectFile> project = ProjectController::read(path, &error);
    if (!project)
        Messages::error(this, error);
    return project;
}

void TForm1::SaveProjectasActionExecute()
{
    if (SaveDialog2->exec() != QDialog::Accepted || SaveDialog2->selectedFiles().isEmpty())
        return;
    const QString path = SaveDialog2->selectedFiles().constFirst();
    if (writeProject(path))
        ProjectFileName = path;
}

void TForm1::SaveProjectActionExecute()
{
    SaveProjectAction->setEnabled(false);
    if (ProjectFileName.isEmpty()) {
        SaveProjectasAction->trigger();
        return;
    }
    writeProject(ProjectFileName);
}

void TForm1::OpenProjectActionExecute()
{
    if (OpenDialog2->exec() != QDialog::Accepted || OpenDialog2->selectedFiles().isEmpty())
        return;
    const QString path = OpenDialog2->selectedFiles().constFirst();
    // The whole file is checked before anything the user has is cleared.
    const std::optional<ProjectFile> project = readProject(path);
    if (!project)
        return;

    abortDrawing();
    RedoAction->setEnabled(false);
    if (DataOpened) {
        m_columnNames->clear();
        m_fiveColumnNames->clear();
    } else {
        m_project.clearSchedule();
    }
    DataOpened = true;
    ClearC2C3();
    ClearAction->trigger();
    OpenProjPostr(*project);
    ProjectFileName = path;
    setTitleFor(path);
    for (QPushButton *b : {Button5, Button6, Button9})
        b->setEnabled(true);
    SaveProjectasAction->setEnabled(true);
    SaveProjectAction->setEnabled(false);
    consGraph->setEnabled(ScheduleSeriesIndex < 6);
}

namespace {

// The pages as the project sees them, over the main window's controls and Construct handlers. Each
// draw sets the page's choice as a user would, presses its Construct and reports what that did.
class FormCanvas : public ProjectCanvas {
public:
    explicit FormCanvas(TForm1 &f) : f(f) {}

    DrawOutcome drawSchedule(const ScheduleChoice &c) override
    {
        f.CheckBox5->setChecked(false);
        if (c.smoothing == SmoothingKind::None) {
            f.RadioButton3->setChecked(true);
        } else if (c.smoothing == SmoothingKind::Lsm) {
            f.RadioButton1->setChecked(true);
            setDegree(f.UpDown2, f.Label11, c.degree);
            f.CheckBox5->setChecked(c.derivative);
        } else if (c.smoothing == SmoothingKind::Spline) {
            f.RadioButton2->setChecked(true);
            f.CheckBox5->setChecked(c.derivative);
        }
        if (!columnExists(c.column))
            return DrawOutcome::refused(QStringLiteral("column %1 is not in the table").arg(c.column));
        f.ComboBox1->setCurrentIndex(c.column);
        return outcome(f.constructSchedule());
    }
    void scheduleRecordsEnded() override { f.CheckBox5->setChecked(false); }

    DrawOutcome drawPhase(const PhaseChoice &c) override
    {
        if (!columnExists(c.column))
            return DrawOutcome::refused(QStringLiteral("column %1 is not in the table").arg(c.column));
        f.ComboBox2->setCurrentIndex(c.column);
        setPortraitSmoothing(c.smoothing, f.RadioButton4, f.RadioButton5, f.UpDown3, f.Label13, c.degree);
        return outcome(f.constructPhase());
    }
    void noPhase() override { selectSecondItem(f.ComboBox2); }

    DrawOutcome drawPseudo(const PseudoChoice &c) override
    {
        if (!columnExists(c.xColumn) || !columnExists(c.yColumn))
            return DrawOutcome::refused(
                QStringLiteral("columns %1 and %2 are not both in the table").arg(c.xColumn).arg(c.yColumn));
        f.ComboBox3->setCurrentIndex(c.xColumn);
        f.ComboBox4->setCurrentIndex(c.yColumn);
        setPortraitSmoothing(c.smoothing, f.RadioButton6, f.RadioButton7, f.UpDown1, f.Label15, c.degree);
        return outcome(f.constructPseudo());
    }
    void noPseudo() override
    {
        for (QComboBox *c : {f.ComboBox3, f.ComboBox4})
            selectSecondItem(c);
    }

private:
    static DrawOutcome outcome(const QString &why) { return why.isEmpty() ? DrawOutcome::done() : DrawOutcome::refused(why); }
    bool columnExists(int index) const { return index >= 0 && index < f.ComboBox1->count(); }
    static void selectSecondItem(QComboBox *c)
    {
        if (c->count() > 1)
            c->setCurrentIndex(1);
    }
    static void setDegree(UpDown *upDown, QLabel *shown, int degree)
    {
        upDown->setPosition(degree);
        shown->setText(QString::number(degree));
    }
    static void setPortraitSmoothing(std::optional<SmoothingKind> kind, QRadioButton *lsm, QRadioButton *spline,
                                     UpDown *upDown, QLabel *shown, int degree)
    {
        if (kind == SmoothingKind::Lsm) {
            lsm->setChecked(true);
            setDegree(upDown, shown, degree);
        } else if (kind == SmoothingKind::Spline) {
            spline->setChecked(true);
        }
    }

    TForm1 &f;
};

} // namespace

void TForm1::OpenProjPostr(const ProjectFile &project)
{
    showTable(project.table);
    TableColumns = std::uint16_t(project.columns);
    TableRows = std::uint16_t(project.rows);
    ZapolnenieComboboxov();
    for (QCheckBox *animate : {CheckBox1, CheckBox2, CheckBox3})
        animate->setChecked(false);

    // The curves are drawn at once, one by one; a record the table or the kernels cannot serve is
    // skipped and reported with the others in one message at the end.
    FormCanvas canvas(*this);
    QString skipped;
    {
        const Messages::Batch quiet;
        skipped = ProjectController::rebuild(ProjectRecords::fromFile(project), canvas);
    }
    if (!skipped.isEmpty())
        Messages::error(this, skipped);
}
