// The converter writing a data base file: FILE is opened through the Open dialog (filter "QUARLEN
// system data base"), then each run is a Convert to ".qsdb" timed from the click until the message
// "Converting completed" (offscreen).
// Usage: bench_convert REPS FILE TARGET
// Prints: the median ms <TAB> the size of the file written.
#include "Messages.h"
#include "Unit1.h"
#include "WindowBench.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>
#include <cstdio>

namespace {

// Answers the next run of `dialog` with `path` and filter `filter` (from 1), as a user types it; the
// dialog may not take a file before it has listed the folder, so the answer is repeated until it does.
void answer(QFileDialog *dialog, const QString &path, int filter, int tries = 200)
{
    QTimer::singleShot(tries == 200 ? 0 : 20, dialog, [=] {
        dialog->selectNameFilter(dialog->nameFilters().at(filter - 1));
        if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            name->setText(path);
        static_cast<QDialog *>(dialog)->accept();
        if (dialog->isVisible()) {
            if (tries > 0)
                answer(dialog, path, filter, tries - 1);
            else
                dialog->reject();
        }
    });
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir settings;
    WindowBench::privateSettings(settings);
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_convert REPS FILE TARGET\n");
        return 2;
    }
    const int reps = std::max(1, std::atoi(argv[1]));
    const QString file = QString::fromLocal8Bit(argv[2]), target = QString::fromLocal8Bit(argv[3]);

    QStringList messages;
    Messages::setResponder([&messages](Messages::Kind, const QString &text) { messages << text; });
    TForm1 form;
    form.show();
    answer(form.OpenDialog1, QFileInfo(file).absoluteFilePath(), 2);
    form.OpenAction->trigger();
    if (!form.TableLoaded || !messages.isEmpty()) {
        std::fprintf(stderr, "the converter did not open %s: %s\n", argv[2], qPrintable(messages.join(u' ')));
        return 1;
    }
    // What "Save as..." with the data base filter leaves behind.
    form.TargetName = target;
    form.ComboBox1->setCurrentIndex(0);
    form.ConvertAction->setEnabled(true);

    std::vector<double> times;
    for (int i = 0; i < reps + 1; ++i) {
        messages.clear();
        QElapsedTimer t;
        t.start();
        form.ConvertAction->trigger();
        const double ms = WindowBench::msSince(t);
        if (messages != QStringList{QStringLiteral("Converting completed")}) {
            std::fprintf(stderr, "Convert said: %s\n", qPrintable(messages.join(u' ')));
            return 1;
        }
        if (i > 0)
            times.push_back(ms);
    }
    std::printf("%.2f\t%lld\n", WindowBench::median(times), QFileInfo(form.targetFileName(0)).size());
    return 0;
}
