/*
 * Builds a fixed-size launcher dialog, a picture above two rows of buttons, and turns each click
 * into a request. Page buttons go through showPage(), which emits pageRequested() and closes the
 * dialog, while the open button emits openRequested() and leaves it up. The dialog does not call
 * the main window itself, so both signals must be connected for those buttons to have an effect.
 * Exit instead sets ExitPressed, ends the dialog and stops the event loop.
 */
#include "ManagementWindow.h"

#include "WindowPlacement.h"

#include "Artwork.h"
#include "Help.h"
#include "settings/WorkbenchSettings.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

ManagementWindow::ManagementWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Management window"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // The children are placed by absolute geometry without a layout, so this size, the picture's
    // 840 x 270 and the button arithmetic below must change together.
    setFixedSize(840, 339);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 840, 270);
    // The picture is drawn when the window is first shown: most starts never show it.

    // Two rows of four buttons, 200 x 25, evenly spaced below the picture.
    constexpr int gap = (840 - 4 * 200) / 5;
    // The 19 pixels that two rows leave free are split in three, 6 each after integer division:
    // the rows start at 276 and 307, and 7 pixels remain below.
    constexpr int top = 270 + (339 - 270 - 2 * 25) / 3;
    auto button = [this](const char *name, const char *caption, int row, int col) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(gap + col * (200 + gap), top + row * (25 + (339 - 270 - 2 * 25) / 3), 200, 25);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then
        // press one of them.
        b->setAutoDefault(false);
        return b;
    };
    Button2 = button("Button2", "Schedule", 0, 0);
    Button4 = button("Button4", "Phase portrait", 0, 1);
    Button3 = button("Button3", "Pseudo-phase portait", 0, 2);
    Button8 = button("Button8", "5 Schedules", 0, 3);
    Button1 = button("Button1", "Open data base", 1, 0);
    Button6 = button("Button6", "Data base", 1, 1);
    Button7 = button("Button7", "QUARLEN system help", 1, 2);
    Button5 = button("Button5", "Exit", 1, 3);
    QWidget *order[] = {Button2, Button4, Button3, Button8, Button1, Button6, Button7, Button5};
    for (std::size_t k = 1; k < std::size(order); ++k)
        setTabOrder(order[k - 1], order[k]);
    Button2->setFocus();

    connect(Button1, &QPushButton::clicked, this, &ManagementWindow::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &ManagementWindow::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &ManagementWindow::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &ManagementWindow::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &ManagementWindow::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &ManagementWindow::Button6Click);
    connect(Button7, &QPushButton::clicked, this, &ManagementWindow::Button7Click);
    connect(Button8, &QPushButton::clicked, this, &ManagementWindow::Button8Click);

    centreOnScreen(this);
}

void ManagementWindow::showEvent(QShowEvent *event)
{
    // A null pixmap marks the picture as not yet drawn, so later showings reuse it.
    if (Image1->pixmap().isNull())
        Image1->setPixmap(Artwork::banner(QSize(840, 270), QStringLiteral("QUARLEN system"),
                                          QStringLiteral("Schedules, phase and pseudo-phase portraits of measured series")));
    QDialog::showEvent(event);
}

void ManagementWindow::showPage(int index)
{
    emit pageRequested(index);
    close();
}

// The arguments are tab positions, not button numbers: Button4 asks for page 2 and Button3 for
// page 3.
void ManagementWindow::Button2Click() { showPage(1); }
void ManagementWindow::Button4Click() { showPage(2); }
void ManagementWindow::Button3Click() { showPage(3); }
void ManagementWindow::Button8Click() { showPage(4); }
void ManagementWindow::Button6Click() { showPage(0); }

void ManagementWindow::Button1Click() { emit openRequested(); }

void ManagementWindow::Button7Click() { Help::open(m_settings ? m_settings->language() : QString(), this); }

void ManagementWindow::Button5Click()
{
    // Ends the program at once: the main window is not closed, so the settings are not written.
    ExitPressed = true;
    // ExitPressed is set before this so that code resuming after the modal loop can already read
    // it.
    done(QDialog::Rejected);
    QCoreApplication::exit(0);
}
