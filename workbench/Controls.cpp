/*
 * Implements an up-down control, a list model of names, and the fitting of hand-placed controls to
 * their captions. In the up-down, clicks and assistive tools both end in setPosition(), which
 * keeps the range and announces changes. The fitting measures captions with captionWidth() and
 * works from the geometry designOf() stored on each widget at its first use, so that repeated runs
 * do not build on each other's results. fitToCaptions() recurses into nested containers before it
 * places their neighbours, and captionsFit() tests widths without moving anything.
 */
#include "Controls.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The up-down as assistive tools see it: a spin box named by its accessible name (its object name
// unless one was given) whose value is the position.
class UpDownAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit UpDownAccessible(UpDown *u) : QAccessibleWidget(u, QAccessible::SpinBox) {}

    // The cast goes through the exact base class because the result is a void pointer: with two
    // bases, their addresses within the object differ.
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface *>(this)
                                                : QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override
    {
        const QString s = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && s.isEmpty())
            return upDown()->objectName();
        if (t == QAccessible::Value)
            return QString::number(upDown()->position());
        return s;
    }
    QVariant currentValue() const override { return upDown()->position(); }
    void setCurrentValue(const QVariant &value) override { upDown()->setPosition(value.toInt()); }
    QVariant maximumValue() const override { return upDown()->maximum(); }
    QVariant minimumValue() const override { return upDown()->minimum(); }
    QVariant minimumStepSize() const override { return 1; }

private:
    UpDown *upDown() const { return static_cast<UpDown *>(widget()); }
};

// Qt offers the factory other classes too; a null result lets it look further. The name check is
// what makes the static_cast valid.
QAccessibleInterface *upDownAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("UpDown") && object && object->isWidgetType())
        return new UpDownAccessible(static_cast<UpDown *>(object));
    return nullptr;
}

} // namespace

// The starting position is stored without clamping, so callers must pass one between min and max,
// with min no greater than max.
UpDown::UpDown(const QString &name, int min, int max, int position, QWidget *parent)
    : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this)), m_min(min), m_max(max),
      m_position(position)
{
    // A static initializer runs once per process, so the factory is installed with the first
    // up-down and not again for later ones.
    static const bool accessibleInstalled = (QAccessible::installFactory(upDownAccessible), true);
    Q_UNUSED(accessibleInstalled);
    setObjectName(name);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton *b : {m_up, m_down}) {
        // Holding an arrow down repeats its click, and each repeat runs step(). Without a focus
        // policy, clicking leaves the keyboard focus where it was.
        b->setAutoRepeat(true);
        b->setFixedSize(17, 11);
        b->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(b);
    }
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    m_up->setAccessibleName(tr("Up"));
    m_down->setAccessibleName(tr("Down"));
    connect(m_up, &QToolButton::clicked, this, [this] { step(+1); });
    connect(m_down, &QToolButton::clicked, this, [this] { step(-1); });
    setFixedSize(17, 22);
}

void UpDown::setPosition(int position)
{
    // Clamping comes before the comparison, so stepping past an end of the range leaves the
    // position as it was and emits nothing.
    position = std::clamp(position, m_min, m_max);
    if (position == m_position)
        return;
    // Stored before the signal, so that a slot reading position() gets the new value.
    m_position = position;
    emit positionChanged(position);
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, position);
        QAccessible::updateAccessibility(&event);
    }
}

void UpDown::step(int delta)
{
    if (!isEnabled())
        return;
    setPosition(m_position + delta);
    // Emitted even when the position was already at its limit and positionChanged stayed silent.
    emit mouseDown();
}

void ColumnNamesModel::clear()
{
    beginResetModel();
    m_names.clear();
    endResetModel();
}

void ColumnNamesModel::append(const QStringList &names)
{
    // An empty list would announce a last row before the first one, which beginInsertRows does not
    // allow.
    if (names.isEmpty())
        return;
    // The range is inclusive: 2 names added to 3 take rows 3 to 4. Views sharing the model rely on
    // the names changing only between the begin and end calls.
    beginInsertRows(QModelIndex(), int(m_names.size()), int(m_names.size() + names.size() - 1));
    m_names += names;
    endInsertRows();
}

int ColumnNamesModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_names.size()); }

QVariant ColumnNamesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_names.size() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return m_names[index.row()];
}

QString withoutAccelerators(const QString &caption)
{
    QString out;
    out.reserve(caption.size());
    for (qsizetype k = 0; k < caption.size(); ++k) {
        // The mark is skipped and the character after it is copied unexamined, so "&Save" gives
        // "Save" and "A && B" gives "A & B". A lone mark at the end is dropped.
        if (caption[k] == u'&' && ++k == caption.size())
            break;
        out.append(caption[k]);
    }
    return out;
}

int captionWidth(const QWidget *w)
{
    const QFontMetrics fm = w->fontMetrics();
    if (const auto *l = qobject_cast<const QLabel *>(w)) {
        // Text that wraps, or a picture, sets no single width, so such a label keeps its designed
        // one.
        if (l->text().isEmpty() || l->wordWrap() || !l->pixmap().isNull())
            return 0;
        const int frame = l->width() - l->contentsRect().width();
        return fm.horizontalAdvance(l->text()) + 2 * l->margin() + frame + 1;
    }
    if (const auto *b = qobject_cast<const QPushButton *>(w)) {
        if (b->text().isEmpty())
            return 0;
        QStyleOptionButton o;
        o.initFrom(b);
        // What the style takes on both sides of the contents, measured at the present width.
        const int bevel = b->width() - b->style()->subElementRect(QStyle::SE_PushButtonContents, &o, b).width();
        return fm.horizontalAdvance(withoutAccelerators(b->text())) + b->style()->pixelMetric(QStyle::PM_ButtonMargin, &o, b) + bevel;
    }
    // The size hint already includes the indicator and the gap before the text.
    if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w))
        return static_cast<const QAbstractButton *>(w)->text().isEmpty() ? 0 : w->sizeHint().width();
    if (const auto *g = qobject_cast<const QGroupBox *>(w)) {
        if (g->title().isEmpty())
            return 0;
        QStyleOptionGroupBox o;
        o.initFrom(g);
        o.text = g->title();
        o.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, g);
        // Leaves as much room after the title as before it, at least 4 pixels. A title from x 8 to
        // 67 needs 67 + 1 + 8 = 76.
        return label.right() + 1 + std::max(label.left(), 4);
    }
    return 0;
}

namespace {
const char *const DesignGeometry = "designGeometry";

// Returns the designed geometry, taking the present one as the design on the first call. That call
// must therefore come before anything resizes the widget.
QRect designOf(QWidget *w)
{
    QVariant v = w->property(DesignGeometry);
    if (!v.isValid()) {
        w->setProperty(DesignGeometry, w->geometry());
        return w->geometry();
    }
    return v.toRect();
}

// Picks the containers whose children this code may place itself: a layout would undo the placing,
// and a window's size is left to its owner. Comparing the meta-object accepts a plain QWidget but
// not controls such as UpDown, which derive from it.
bool fitsByHand(const QWidget *w)
{
    return !w->isWindow() && !w->layout() &&
           (qobject_cast<const QGroupBox *>(w) || w->metaObject() == &QWidget::staticMetaObject);
}
} // namespace

void watchCaptions(QWidget *container, QObject *filter)
{
    QList<QWidget *> all = container->findChildren<QWidget *>();
    all.prepend(container);
    for (QWidget *w : all)
        if (w == container || fitsByHand(w)) {
            // The outer container is marked even if fitsByHand() refuses it, as it does for a
            // window.
            w->setProperty(FitsCaptions, true);
            w->installEventFilter(filter);
        }
}

int fitToCaptions(QWidget *container)
{
    struct Item {
        QWidget *w;
        QRect design;
        int x, width;
    };
    std::vector<Item> items;
    for (QWidget *w : container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (w->isWindow())
            continue;
        const QRect design = designOf(w);
        // designOf() has run just above, so a nested container's design is recorded before the
        // recursion can resize it.
        const int width = fitsByHand(w) ? fitToCaptions(w) : std::max(design.width(), captionWidth(w));
        items.push_back({w, design, design.x(), width});
    }
    // Going from left to right by design means that each control's left neighbours have their
    // final x and width when it is placed.
    std::stable_sort(items.begin(), items.end(), [](const Item &a, const Item &b) { return a.design.x() < b.design.x(); });
    int right = 0, designRight = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        Item &c = items[i];
        const QRect now = c.w->geometry();
        for (std::size_t j = 0; j < i; ++j) {
            const Item &d = items[j];
            const QRect dn = d.w->geometry();
            // Controls share a row when they overlap vertically by more than a touch. One from y
            // 10 to 30 and another starting at 30 give 0 and stay independent. Fitting leaves y
            // and height alone, so this does not shift during the pass.
            const bool sameRow = std::min(now.bottom(), dn.bottom()) - std::max(now.top(), dn.top()) > 2;
            // Keeps the designed gap to the left neighbour. A label at x 10, 50 wide, ends at 59,
            // so a field at 70 has a gap of 10; if the label grows to 65, the field moves to 10 +
            // 65 + 10 = 85. The largest push wins, and a field is not moved left of its design.
            if (sameRow && d.design.x() < c.design.x())
                c.x = std::max(c.x, d.x + d.width + std::max(0, c.design.x() - d.design.right() - 1));
        }
        if (c.x != now.x() || c.width != now.width())
            c.w->setGeometry(c.x, now.y(), c.width, now.height());
        right = std::max(right, c.x + c.width);
        designRight = std::max(designRight, c.design.right() + 1);
    }
    const QRect design = designOf(container);
    // Keeps the designed margin at the right edge: a container 200 wide whose controls ended at
    // 180 keeps 20, so controls now reaching 195 make it 215. Starting from the design also lets
    // it shrink back when captions get shorter.
    const int width = std::max({design.width(), captionWidth(container), right + std::max(0, design.width() - designRight)});
    // A window or a container with a layout is not resized here; its caller gets the needed width
    // as the result.
    if (fitsByHand(container) && width != container->width())
        container->resize(width, container->height());
    return width;
}

bool captionsFit(QWidget *container)
{
    for (QWidget *w : container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (w->isWindow())
            continue;
        // Compares for equality, so a control left too wide by an earlier, longer caption also
        // counts as not fitting.
        if (fitsByHand(w) ? !captionsFit(w) : std::max(designOf(w).width(), captionWidth(w)) != w->width())
            return false;
    }
    return captionWidth(container) <= container->width();
}

void bindButton(QPushButton *button, QAction *action)
{
    auto sync = [button, action] {
        button->setText(action->text());
        button->setEnabled(action->isEnabled());
    };
    sync();
    // With the button as context, the connection ends when the button is destroyed, so sync does
    // not run on a dead pointer.
    QObject::connect(action, &QAction::changed, button, sync);
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
}

void setFontColor(QLabel *label, QColor color)
{
    // Changing a copy of the label's own palette keeps its other colours.
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
}
