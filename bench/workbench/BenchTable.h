// A data base file of random-walk columns for the drawing benchmarks, and the window opened on it.
#pragma once

#include "Main.h"
#include "TextFile.h"

#include <QRandomGenerator>
#include <QSlider>
#include <QTemporaryDir>
#include <memory>

inline QString writeBenchTable(const QTemporaryDir &dir, int columns, int values)
{
    QRandomGenerator rng(7);
    QStringList lines{QString::number(columns), QString::number(values + 1)};
    for (int c = 0; c < columns; ++c) {
        lines << QStringLiteral("Walk%1").arg(c + 1);
        double y = 0;
        for (int i = 0; i < values; ++i) {
            y += rng.generateDouble() - 0.5;
            lines << QString::number(y, 'f', 4).replace(u'.', u',');
        }
    }
    const QString path = dir.filePath(QStringLiteral("walk.qsdb"));
    QString error;
    TextFile::writeLines(path, lines, &error);
    return path;
}

// The window with the table open, shown so that replots paint, the management window kept closed.
inline std::unique_ptr<TForm1> openBenchWindow(const QString &table)
{
    auto form = std::make_unique<TForm1>(QStringList{QStringLiteral("QUARLEN_system"), table});
    form->resize(1280, 800);
    form->show();
    return form;
}
