// The picture surfaces of the main window: the drawing surface of "Drawing", the picture view of
// "Digitizing" and its colour swatch. The first two report mouse presses to their window, which owns
// what they mean.
#pragma once

#include <QFrame>
#include <QImage>
#include <QPen>
#include <QWidget>

// A drawing surface whose pixels live in an off-screen image: what it shows is that image, so covering,
// minimising or resizing the window loses nothing. The image grows with the surface and never shrinks;
// only its top left part of the surface's size is visible.
class DrawingSurface : public QWidget {
    Q_OBJECT
public:
    explicit DrawingSurface(const QString &name, QWidget *parent = nullptr);

    void setPen(const QPen &pen) { m_pen = pen; }
    const QPen &pen() const { return m_pen; }
    // Moves the pen without drawing; draws a line from the pen position (which follows).
    void moveTo(QPoint p) { m_penPos = p; }
    void lineTo(QPoint p);
    QPoint penPos() const { return m_penPos; }
    // Paints the whole image in one colour.
    void fill(QColor color);
    // The off-screen image; its top left width() x height() pixels are what the surface shows.
    const QImage &canvas() const { return m_canvas; }

signals:
    void mousePressed(QMouseEvent *event);
    void mouseMoved(QMouseEvent *event);
    void mouseReleased(QMouseEvent *event);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override { emit mousePressed(event); }
    void mouseMoveEvent(QMouseEvent *event) override { emit mouseMoved(event); }
    void mouseReleaseEvent(QMouseEvent *event) override { emit mouseReleased(event); }

private:
    QImage m_canvas;
    QPen m_pen;
    QPoint m_penPos;
};

// A picture shown unscaled from its top left corner; the view may be larger than the picture.
class PictureView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QSize pictureSize READ pictureSize NOTIFY pictureChanged)
public:
    explicit PictureView(const QString &name, QWidget *parent = nullptr);
    void setPicture(const QImage &picture);
    const QImage &picture() const { return m_picture; }
    QSize pictureSize() const { return m_picture.size(); }
    QSize sizeHint() const override { return m_picture.size(); }

signals:
    void mousePressed(QMouseEvent *event);
    void pictureChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override { emit mousePressed(event); }

private:
    QImage m_picture;
};

// A sunken swatch that shows one colour. It paints the colour itself, so no style or palette of the
// tool bar it sits on can hide it.
class ColorSwatch : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
public:
    explicit ColorSwatch(const QString &name, QWidget *parent = nullptr);
    void setColor(QColor color);
    QColor color() const { return m_color; }

signals:
    void colorChanged(QColor color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color = Qt::white;
};
