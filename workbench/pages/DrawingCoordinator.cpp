/*
 * Holds the one page that is drawing; a begin while busy replaces it without a signal, and an end
 * from another page is ignored.
 */
#include "DrawingCoordinator.h"

#include "ChartPage.h"

void DrawingCoordinator::begin(ChartPage &page)
{
    const bool wasBusy = isBusy();
    m_current = &page;
    if (!wasBusy)
        emit busyChanged(true);
}

void DrawingCoordinator::end(ChartPage &page)
{
    if (m_current != &page)
        return;
    m_current = nullptr;
    emit busyChanged(false);
}

void DrawingCoordinator::abort()
{
    if (m_current)
        m_current->abortDrawing();
}
