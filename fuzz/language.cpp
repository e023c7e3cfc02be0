// A language file ("Languages/Eng.ln" beside the program) read by Language::read and applied to the
// workbench's windows, as the Options window's language buttons and the start-up do. The program runs
// from a folder of its own (fuzz/run.sh links it into one for each run), where each input is written
// as the language file; processes that share the folder (the workers of fork mode) take turns with it. Checks: the file is
// accepted exactly when it decodes as text and has at least 55 lines, and then gives its first 55
// lines and the optional 56th; the lines reach their targets verbatim (window titles without their
// accelerator marks); a refused file changes no text of any window.
#include "Controls.h"
#include "FuzzSupport.h"

#include "About.h"
#include "Language.h"
#include "MainWindow.h"
#include "OptionsWindow.h"
#include "TextFile.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

MainWindow *form = nullptr;

// A control of the main window by its objectName.
template <class T> T *named(const char *objectName) { return form->findChild<T *>(QString::fromLatin1(objectName)); }

// A few targets of each window, the same ones the checks compare with the file's lines.
QStringList texts()
{
    const OptionsWindow &options = *form->optionsWindow();
    const QTabWidget *tabs = named<QTabWidget>("PageControl1");
    return {named<QGroupBox>("GroupBox3")->title(),
            named<QAction>("SaveProjectasAction")->toolTip(),
            named<QLabel>("Label18")->text(),
            named<QPushButton>("consGraph")->text(),
            named<QPushButton>("Button9")->text(),
            tabs->tabText(tabs->indexOf(named<QWidget>("TabSheet2"))),
            named<QAction>("AbortAction")->text(),
            options.windowTitle(),
            form->aboutWindow()->windowTitle(),
            options.GroupBox8->title(),
            options.CheckBox10->text(),
            named<QAction>("HelpAction")->text()};
}

// Holds the language folder for one input: no other process writes the file between this one's
// writing and reading it.
class FolderTurn {
public:
    FolderTurn()
    {
        static const int lock = ::open(QFile::encodeName(QCoreApplication::applicationDirPath() +
                                                         QStringLiteral("/Languages/.fuzz-lock"))
                                           .constData(),
                                       O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        m_lock = lock;
        FUZZ_CHECK(m_lock >= 0, "the language folder's lock file cannot be opened");
        FUZZ_CHECK(::flock(m_lock, LOCK_EX) == 0, "the language folder's lock is not taken");
    }
    ~FolderTurn() { ::flock(m_lock, LOCK_UN); }
    FolderTurn(const FolderTurn &) = delete;
    FolderTurn &operator=(const FolderTurn &) = delete;

private:
    int m_lock;
};

// `before`: the texts before the lines were applied, for the optional lines the file does not hold.
QStringList expected(const QStringList &lines, const QStringList &before)
{
    const QString help = lines.size() > Language::HelpCaptionLine ? lines[Language::HelpCaptionLine] : before.last();
    return {lines[0], lines[1], lines[3],  lines[4],  lines[4], lines[23], lines[6],
            withoutAccelerators(lines[20]), withoutAccelerators(lines[21]),
            lines[34], lines[54], help};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::ensureApplication();
    QDir().mkpath(QCoreApplication::applicationDirPath() + QStringLiteral("/Languages"));
    form = new MainWindow(QStringList{QStringLiteral("QUARLEN_system")});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (!form)
        LLVMFuzzerInitialize(nullptr, nullptr);
    const QByteArray bytes = Fuzz::bytesOf(data, size);
    const FolderTurn turn;
    {
        QFile file(Language::filePath(QStringLiteral("Eng")));
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size(),
                   file.fileName());
    }

    QString decodeError;
    const std::optional<QString> text = TextFile::decode(bytes, &decodeError);
    const QStringList all = text ? TextFile::splitLines(*text) : QStringList();
    const bool acceptable = text && all.size() >= Language::LineCount;

    const QStringList before = texts();
    QString error;
    const std::optional<QStringList> lines = Language::read(QStringLiteral("Eng"), &error);
    FUZZ_CHECK(bool(lines) == acceptable, error);
    if (!lines) {
        FUZZ_CHECK(!error.isEmpty());
        FUZZ_CHECK(texts() == before, "reading a refused file changed a text");
        return 0;
    }
    FUZZ_CHECK(*lines == all.mid(0, Language::LineCount + Language::OptionalLineCount),
               "the reader changed the file's lines");
    Language::apply(*lines, *form, *form->optionsWindow(), nullptr, form->aboutWindow());
    const QStringList after = texts();
    const QStringList wanted = expected(*lines, before);
    for (qsizetype i = 0; i < wanted.size(); ++i)
        FUZZ_CHECK(after[i] == wanted[i],
                   QStringLiteral("target %1 shows \"%2\" for \"%3\"").arg(i).arg(after[i], wanted[i]));
    return 0;
}
