// Projects: the table and the choices behind the curves, saved and rebuilt.
#include "Main.h"

#include "Chart.h"
#include "Controls.h"
#include "DataBaseFile.h"
#include "Messages.h"
#include "ProjectFile.h"
#include "TextFile.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

bool TForm1::writeProject(const QString &path)
{
    const ProjectFile::Portrait phase{PhasePortraitBuilt, {PhaseColumn, PhaseSmoothing, PhaseLsmDegree, 0}};
    const ProjectFile::Portrait pseudo{PseudoPortraitBuilt,
                                       {PseudoXColumn, PseudoYColumn, PseudoSmoothing, PseudoLsmDegree}};
    QString error;
    if (!TextFile::writeLines(path, ProjectFile::format(TableColumns, TableRows, ScheduleRecordList, phase, pseudo,
                                                       table()),
                              &error)) {
        Messages::error(this, error);
        return false;
    }
    return true;
}

std::optional<ProjectFile> TForm1::readProject(const QString &path)
{
    QString error;
    std::optional<ProjectFile> project;
    if (std::optional<QByteArray> utf8 = TextFile::readUtf8(path, &error)) {
        project = ProjectFile::parse(std::move(*utf8), DataBaseFile::WorkbenchLimit, &error);
        if (!project)
            error = QStringLiteral("\"%1\" is not a project file of this program: %2")
                        .arg(QFileInfo(path).fileName(), error);
    }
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

    m_drawing.abort();
    RedoAction->setEnabled(false);
    if (DataOpened) {
        m_columnNames->clear();
        m_fiveColumnNames->clear();
    } else {
        ScheduleRecordList.clear();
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

void TForm1::OpenProjPostr(const ProjectFile &project)
{
    showTable(project.table);
    TableColumns = std::uint16_t(project.columns);
    TableRows = std::uint16_t(project.rows);
    ZapolnenieComboboxov();
    for (QCheckBox *animate : {CheckBox1, CheckBox2, CheckBox3})
        animate->setChecked(false);

    // The curves are rebuilt one by one; a record the table or the kernels cannot serve is skipped
    // and reported with the others in one message at the end.
    QStringList skipped;
    auto columnExists = [this](int index) { return index >= 0 && index < ComboBox1->count(); };
    {
        Messages::Batch batch;
        for (int a = 3; a <= 23; a += 4) {
            CheckBox5->setChecked(false);
            if (project.line(a) < 0)
                break;
            switch (project.line(a + 1)) {
            case 1:
                RadioButton3->setChecked(true);
                break;
            case 2:
                RadioButton1->setChecked(true);
                UpDown2->setPosition(project.line(a + 3));
                Label11->setText(QString::number(project.line(a + 3)));
                CheckBox5->setChecked(project.line(a + 2) == 1);
                break;
            case 3:
                RadioButton2->setChecked(true);
                CheckBox5->setChecked(project.line(a + 2) == 1);
                break;
            default:
                break;
            }
            if (!columnExists(project.line(a))) {
                skipped << QStringLiteral("schedule curve of line %1: column %2 is not in the table")
                               .arg(a)
                               .arg(project.line(a));
                continue;
            }
            ComboBox1->setCurrentIndex(project.line(a));
            const int before = ScheduleSeriesIndex;
            consGraphClick();
            if (ScheduleSeriesIndex == before)
                skipped << QStringLiteral("schedule curve of line %1: %2").arg(a).arg(batch.messages().join(u' '));
        }

        if (project.line(27) < 0) {
            if (ComboBox2->count() > 1)
                ComboBox2->setCurrentIndex(1);
        } else if (!columnExists(project.line(27))) {
            skipped << QStringLiteral("phase portrait: column %1 is not in the table").arg(project.line(27));
        } else {
            ComboBox2->setCurrentIndex(project.line(27));
            if (project.line(28) == 1) {
                RadioButton4->setChecked(true);
                UpDown3->setPosition(project.line(29));
                Label13->setText(QString::number(project.line(29)));
            } else if (project.line(28) == 2) {
                RadioButton5->setChecked(true);
            }
            const qsizetype before = batch.messages().size();
            Button5Click();
            if (batch.messages().size() > before)
                skipped << QStringLiteral("phase portrait: ") + batch.messages().last();
        }

        if (project.line(30) >= 0 && project.line(31) >= 0) {
            if (!columnExists(project.line(30)) || !columnExists(project.line(31))) {
                skipped << QStringLiteral("pseudo-phase portrait: columns %1 and %2 are not both in the table")
                               .arg(project.line(30))
                               .arg(project.line(31));
            } else {
                ComboBox3->setCurrentIndex(project.line(30));
                ComboBox4->setCurrentIndex(project.line(31));
                if (project.line(32) == 1) {
                    RadioButton6->setChecked(true);
                    UpDown1->setPosition(project.line(33));
                    Label15->setText(QString::number(project.line(33)));
                } else if (project.line(32) == 2) {
                    RadioButton7->setChecked(true);
                }
                const qsizetype before = batch.messages().size();
                Button6Click();
                if (batch.messages().size() > before)
                    skipped << QStringLiteral("pseudo-phase portrait: ") + batch.messages().last();
            }
        } else {
            for (QComboBox *c : {ComboBox3, ComboBox4})
                if (c->count() > 1)
                    c->setCurrentIndex(1);
        }
    }
    if (!skipped.isEmpty())
        Messages::error(this, QStringLiteral("Some curves of the project could not be rebuilt:\n") + skipped.join(u'\n'));
}
