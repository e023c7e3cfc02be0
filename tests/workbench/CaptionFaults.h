// Whether the captions of a window fit their controls: each text measured with its control's own font
// and style against the room the control gives it, and captioned controls inside their parent and
// clear of their neighbours. Shared by the caption tests of the three programs.
#pragma once

#include "Chart.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStringList>
#include <QStyle>
#include <QStyleOption>
#include <QTabWidget>

namespace CaptionFaults {

inline QString plain(QString text) { return text.remove(QRegularExpression(QStringLiteral("&(?!&)"))); }

// The width a caption needs and the width its control gives it; zero needed for a control without one.
struct Room {
    int needed = 0, given = 0;
};

inline Room roomOf(QWidget *w)
{
    const QFontMetrics fm = w->fontMetrics();
    if (auto *l = qobject_cast<QLabel *>(w)) {
        if (l->text().isEmpty() || !l->pixmap().isNull())
            return {};
        const int given = l->contentsRect().width() - 2 * l->margin();
        if (!l->wordWrap())
            return {fm.horizontalAdvance(l->text()), given};
        int widest = 0; // a wrapped label needs room for its longest word
        for (const QString &word : l->text().split(u' ', Qt::SkipEmptyParts))
            widest = std::max(widest, fm.horizontalAdvance(word));
        return {widest, given};
    }
    if (auto *b = qobject_cast<QPushButton *>(w)) {
        if (b->text().isEmpty())
            return {};
        QStyleOptionButton o;
        o.initFrom(b);
        const QRect contents = b->style()->subElementRect(QStyle::SE_PushButtonContents, &o, b);
        // The label is drawn inside the contents, a button margin away from the bevel.
        const int margin = b->style()->pixelMetric(QStyle::PM_ButtonMargin, &o, b);
        return {fm.horizontalAdvance(plain(b->text())), contents.width() - margin};
    }
    if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w)) {
        auto *b = static_cast<QAbstractButton *>(w);
        if (b->text().isEmpty())
            return {};
        QStyleOptionButton o;
        o.initFrom(b);
        const auto element = qobject_cast<QCheckBox *>(w) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents;
        const QRect contents = b->style()->subElementRect(element, &o, b);
        return {fm.horizontalAdvance(plain(b->text())), contents.width()};
    }
    if (auto *g = qobject_cast<QGroupBox *>(w)) {
        if (g->title().isEmpty())
            return {};
        QStyleOptionGroupBox o;
        o.initFrom(g);
        o.text = g->title();
        o.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        // The style's room for the title, measured in its title font, within the box.
        const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, g);
        return {label.right() + 1, g->width()};
    }
    return {};
}

// The faults of one window: captions without room, controls out of their parent or over a neighbour.
inline QStringList faults(QWidget *window)
{
    QStringList out;
    QList<QWidget *> all = window->findChildren<QWidget *>();
    all.prepend(window);
    for (QWidget *w : all) {
        const Room r = roomOf(w);
        if (r.needed > r.given)
            out << QStringLiteral("%1 \"%2\": needs %3 px, has %4").arg(w->objectName(), w->property("text").toString().isEmpty() ? w->property("title").toString() : w->property("text").toString()).arg(r.needed).arg(r.given);
        if (r.needed == 0)
            continue;
        QWidget *parent = w->parentWidget();
        if (!parent || w->isWindow())
            continue;
        // Inside the parent's width (a page's panel or a group box).
        if (w->geometry().right() >= parent->width() && !qobject_cast<QTabWidget *>(parent))
            out << QStringLiteral("%1 reaches past the right edge of %2").arg(w->objectName(), parent->objectName());
        for (QWidget *other : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (other == w || other->isHidden() || w->isHidden() || qobject_cast<Chart *>(other))
                continue;
            // Edges that touch by a pixel or two are the design's; more covers a caption.
            const QRect common = w->geometry() & other->geometry();
            if (common.width() > 2 && common.height() > 2 && !other->geometry().contains(w->geometry()) &&
                !w->geometry().contains(other->geometry()))
                out << QStringLiteral("%1 overlaps %2").arg(w->objectName(), other->objectName());
        }
    }
    out.removeDuplicates();
    return out;
}

} // namespace CaptionFaults
