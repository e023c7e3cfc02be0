#include "Options.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TForm4::TForm4(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Options"));
    auto *layout = new QVBoxLayout(this);
    GroupBox3 = new QGroupBox(QStringLiteral("Language"), this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    auto *group = new QVBoxLayout(GroupBox3);
    RadioButton3 = new QRadioButton(QStringLiteral("English"), GroupBox3);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    RadioButton3->setChecked(true);
    RadioButton4 = new QRadioButton(QStringLiteral("Russian"), GroupBox3);
    RadioButton4->setObjectName(QStringLiteral("RadioButton4"));
    group->addWidget(RadioButton3);
    group->addWidget(RadioButton4);
    layout->addWidget(GroupBox3);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignRight);
}
