/*
 * The base that chart pages share: a white background, a measure for layout, and the step from a
 * table column to a smoothed curve with messages to the user. Refusals are shown here, so a page
 * has only to test the returned outcome.
 */
#include "ChartPage.h"

#include "Messages.h"

#include <QPalette>

ChartPage::ChartPage(const QString &name, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

int ChartPage::lowestBottom(const QWidget *container)
{
    // QRect::bottom() is top + height - 1, hence the + 1: a control at y = 422 with height 26 ends
    // at 448. An empty container gives 0.
    int bottom = 0;
    for (const QWidget *w : container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!w->isHidden())
            bottom = std::max(bottom, w->geometry().bottom() + 1);
    return bottom;
}

Analysis::Outcome<Analysis::Column> ChartPage::readCurve(const TextTable &table, int index, Analysis::Smoothing choice,
                                                         Analysis::Curve &curve, QStringList *notes)
{
    Analysis::Outcome<Analysis::Column> column = Analysis::readColumn(table, index);
    if (!column) {
        Messages::error(window(), column.refusal().text);
        return column;
    }
    if (std::optional<Analysis::Refusal> refused = Analysis::smooth(column->values, choice, curve)) {
        Messages::error(window(), refused->text);
        return std::move(*refused);
    }
    if (notes)
        *notes += column->notes;
    else
        tellNotes(column->notes);
    return column;
}

void ChartPage::tellNotes(const QStringList &notes)
{
    if (!notes.isEmpty())
        Messages::info(window(), notes.join(u'\n'));
}
