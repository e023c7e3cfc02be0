// A data base file of random-walk columns for the drawing benchmarks, and the window opened on it.
#pragma once

#include "FindControl.h"
#include "MainWindow.h"
#include "TextFile.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSlider>
#include <QTemporaryDir>
#include <memory>

// The values come from the text file named by QUARLEN_BENCH_WALK (one number a line, so that a
// comparison program can draw the same data) or, without it, from a seeded random walk.
inline QString writeBenchTable(const QTemporaryDir &dir, int columns, int values)
{
    QStringList given;
    if (const QString walk = qEnvironmentVariable("QUARLEN_BENCH_WALK"); !walk.isEmpty()) {
        QFile f(walk);
        if (f.open(QIODevice::ReadOnly | QIODevice::Text))
            given = QString::fromLatin1(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
        if (given.size() < values)
            qFatal("%s holds fewer than %d values", qPrintable(walk), values);
    }
    QRandomGenerator rng(7);
    QStringList lines{QString::number(columns), QString::number(values + 1)};
    for (int c = 0; c < columns; ++c) {
        lines << QStringLiteral("Walk%1").arg(c + 1);
        double y = 0;
        for (int i = 0; i < values; ++i) {
            y += rng.generateDouble() - 0.5;
            lines << (given.isEmpty() ? QString::number(y, 'f', 4) : given[i].trimmed()).replace(u'.', u',');
        }
    }
    const QString path = dir.filePath(QStringLiteral("walk.qsdb"));
    QString error;
    TextFile::writeLines(path, lines, &error);
    return path;
}

// The window with the table open, shown so that replots paint, the management window kept closed.
inline std::unique_ptr<MainWindow> openBenchWindow(const QString &table)
{
    auto form = std::make_unique<MainWindow>(QStringList{QStringLiteral("QUARLEN_system"), table});
    form->resize(1280, 800);
    form->show();
    return form;
}
