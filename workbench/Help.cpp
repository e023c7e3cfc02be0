#include "Help.h"

#include "Messages.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>

namespace Help {

namespace {

Opener &opener()
{
    static Opener o;
    return o;
}

// Runs the desktop's opener program on `url` without waiting for it. It ends with status 0 once a
// viewer has the page (or keeps running while the viewer it started runs); any other end, or a
// program that does not start, means that nothing opened the page and `notOpened` is called.
void runOpenerProgram(const QString &program, const QUrl &url, std::function<void()> notOpened)
{
    // Owned by nobody: a viewer that outlives the window keeps its opener; the object goes when it ends.
    auto *process = new QProcess;
    process->setProgram(program);
    process->setArguments({url.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process, [process, notOpened](int status, QProcess::ExitStatus how) {
        if (how != QProcess::NormalExit || status != 0)
            notOpened();
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, notOpened](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            notOpened();
            process->deleteLater();
        }
    });
    process->start();
}

} // namespace

QString pagePath(const QString &language)
{
    return QCoreApplication::applicationDirPath() +
           (language == QLatin1String("Rus") ? QStringLiteral("/Help/Rus/QUARLEN system help rus.htm")
                                             : QStringLiteral("/Help/Eng/QUARLEN system help eng.htm"));
}

QString notOpenedMessage(const QString &language, const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (language == QLatin1String("Rus"))
        return QStringLiteral("Страница справки не показана: ни одна программа для файлов \".htm\" её не открыла. "
                              "Откройте \"%1\" в веб-браузере.")
            .arg(shown);
    return QStringLiteral("The help page could not be shown: no program for \".htm\" files opened it. Open \"%1\" "
                          "in a web browser.")
        .arg(shown);
}

void setOpener(Opener o) { opener() = std::move(o); }

void open(const QString &language, QWidget *parent)
{
    const QString path = pagePath(language);
    if (!QFileInfo(path).isFile())
        return;
    const QUrl url = QUrl::fromLocalFile(path);
    const QPointer<QWidget> over(parent);
    auto notOpened = [over, language, path] { Messages::error(over, notOpenedMessage(language, path)); };
    if (opener()) {
        if (!opener()(url))
            notOpened();
        return;
    }
    // The desktop's own answer says only whether xdg-open started, not whether anything opened.
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!xdgOpen.isEmpty())
        runOpenerProgram(xdgOpen, url, notOpened);
    else if (!QDesktopServices::openUrl(url))
        notOpened();
}

} // namespace Help
