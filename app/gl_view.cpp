#include "app/gl_view.h"

#include <QExposeEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>

CGlView::CGlView() {
    setSurfaceType(QSurface::OpenGLSurface);
}

bool CGlView::event(QEvent* event) {
    if (event->type() == QEvent::UpdateRequest) {
        emit paintNeeded();
        return true;
    }
    return QWindow::event(event);
}

// An expose of a window that is not on screen (minimised, hidden) draws nothing.
void CGlView::exposeEvent(QExposeEvent*) {
    if (isExposed()) {
        emit paintNeeded();
    }
}

void CGlView::resizeEvent(QResizeEvent* event) {
    emit resized(event->size().width(), event->size().height());
}

void CGlView::mousePressEvent(QMouseEvent* event) {
    emit mousePressed(event->button(), event->position().toPoint(),
                      event->globalPosition().toPoint());
}

void CGlView::mouseMoveEvent(QMouseEvent* event) {
    emit mouseMoved(event->buttons(), event->position().toPoint());
}

void CGlView::keyPressEvent(QKeyEvent* event) {
    emit keyPressed(event);
}
