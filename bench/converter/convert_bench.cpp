// Drives the converter's window as a user does: opens a data base file, chooses a target in
// "Save as...", then clicks Convert `runs` times and prints the time from each click to the message
// "Converting completed". Usage: bench_convert TABLE.qsdb TARGET [runs] [qsdb|xlsx]
#include "Messages.h"
#include "ConverterWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <cstdio>

namespace {

// Answers the next run of `dialog` with `path` under filter `filter` (from 1), as a user types it.
void answer(QFileDialog *dialog, const QString &path, int filter)
{
    QTimer::singleShot(0, dialog, [dialog, path, filter] {
        dialog->selectNameFilter(dialog->nameFilters().at(filter - 1));
        for (QAbstractItemView *view : dialog->findChildren<QAbstractItemView *>())
            if (view->selectionModel())
                view->clearSelection();
        if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            name->setText(path);
        static_cast<QDialog *>(dialog)->accept();
        if (dialog->isVisible()) // the dialog has not listed the folder yet: again
            answer(dialog, path, filter);
    });
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_convert TABLE.qsdb TARGET [runs] [qsdb|xlsx]\n");
        return 2;
    }
    // Full paths: the dialogs would take a bare name as one in their own folder.
    const QString table = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const QString target = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;
    const int format = argc > 4 && QByteArray(argv[4]) == "qsdb" ? 1 : 2;

    QTemporaryDir settings; // the user's own converter settings stay untouched
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    QStringList messages;
    Messages::setResponder([&](Messages::Kind, const QString &text) { messages << text; });

    ConverterWindow form;
    form.show();
    QElapsedTimer clock;
    clock.start();
    answer(form.OpenDialog1, table, 2);
    {
        // The file is read on a worker thread: the time runs to the table shown.
        QEventLoop wait;
        QObject::connect(&form, &ConverterWindow::workFinished, &wait, &QEventLoop::quit);
        form.ToolButton1->click();
        if (form.isBusy())
            wait.exec();
    }
    const double openMs = clock.nsecsElapsed() / 1e6;
    answer(form.SaveDialog1, target, format);
    form.ToolButton2->click();
    if (!form.ConvertAction->isEnabled()) {
        std::fprintf(stderr, "the table or the target was not taken: %s\n", qPrintable(messages.join(u'\n')));
        return 1;
    }
    std::printf("open_ms\t%.1f\n", openMs);
    for (int run = 0; run < runs; ++run) {
        messages.clear();
        clock.restart();
        // The job runs on a worker thread: the time runs to its outcome, shown in the window.
        QEventLoop wait;
        QObject::connect(&form, &ConverterWindow::workFinished, &wait, &QEventLoop::quit);
        form.ToolButton6->click();
        if (form.isBusy())
            wait.exec();
        const double ms = clock.nsecsElapsed() / 1e6;
        if (messages != QStringList{QStringLiteral("Converting completed")}) {
            std::fprintf(stderr, "Convert did not complete: %s\n", qPrintable(messages.join(u'\n')));
            return 1;
        }
        std::printf("convert_ms\t%.1f\n", ms);
    }
    return 0;
}
