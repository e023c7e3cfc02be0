// One drawing at a time: a page begins its drawing here and ends it here, the main window aborts the
// current drawing here, and whatever must follow (every Construct, the Options window's language
// group) follows the one busy signal.
#pragma once

#include <QObject>

class ChartPage;

class DrawingCoordinator : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // `page` draws from now on, from its Construct to the end of its animation.
    void begin(ChartPage &page);
    // `page` drew its last point, was refused or aborted; a page that is not drawing changes nothing.
    void end(ChartPage &page);
    // Ends the current drawing, if any, as that page's Abort does.
    void abort();

    bool isBusy() const { return m_current != nullptr; }
    // The page drawing, or nullptr.
    const ChartPage *current() const { return m_current; }

signals:
    void busyChanged(bool busy);

private:
    ChartPage *m_current = nullptr;
};
