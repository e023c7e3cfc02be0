/*
 * Builds the tool bars and buttons with fixed sizes; each new widget is owned by the parent passed
 * in.
 */
#include "PageParts.h"

#include <QIcon>
#include <QLayout>
#include <QToolBar>
#include <QToolButton>

QToolButton *makeToolButton(QToolBar *bar, const QString &name, const QString &hint, const QString &icon)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setIcon(QIcon(icon));
    b->setIconSize(QSize(32, 32));
    b->setFixedSize(39, 38);
    b->setAutoRaise(true);
    bar->addWidget(b);
    return b;
}

QToolBar *makeToolBar(QWidget *page, const QString &name)
{
    auto *bar = new QToolBar(page);
    bar->setObjectName(name);
    bar->setFixedHeight(38);
    bar->setIconSize(QSize(32, 32));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setContentsMargins(0, 0, 0, 0);
    // The style's own margins and spacing would take room from the 38-pixel bar, which the
    // 38-pixel buttons fill completely.
    bar->layout()->setContentsMargins(0, 0, 0, 0);
    bar->layout()->setSpacing(0);
    return bar;
}
