/*
 * Gives a plain main window its object name, title and starting size.
 */
#include "Main.h"

TForm1::TForm1(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("QUARLEN_system"));
    resize(800, 500);
}
