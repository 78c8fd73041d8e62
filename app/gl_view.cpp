/*
 * Translates the window's events into signals and draws nothing itself; painting is left to
 * whoever listens to paintNeeded. Press, move and release share clickStart, which holds the place
 * of a left press for as long as it may still become a click.
 */
#include "app/gl_view.h"

#include <QDropEvent>
#include <QExposeEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QUrl>
#include <QWheelEvent>
#include <cstdlib>

// Null data gives an empty list, and URLs that are not local files are left out, so one drop may
// be accepted for part of its contents.
QStringList localFiles(const QMimeData* data) {
    QStringList paths;
    if (data == nullptr) {
        return paths;
    }
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) {
            paths << url.toLocalFile();
        }
    }
    return paths;
}

CGlView::CGlView() {
    setSurfaceType(QSurface::OpenGLSurface);
}

bool CGlView::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::UpdateRequest:
        emit paintNeeded();
        return true;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Drag enter and drag move events derive from QDropEvent, so one cast serves both.
        auto* drag = static_cast<QDropEvent*>(event);
        if (!localFiles(drag->mimeData()).isEmpty()) {
            drag->acceptProposedAction();
        }
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList paths = localFiles(drop->mimeData());
        if (!paths.isEmpty()) {
            drop->acceptProposedAction();
            emit filesDropped(paths);
        }
        return true;
    }
    // The base class passes the remaining events on to the handlers below.
    default:
        return QWindow::event(event);
    }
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

namespace {

// Farther than this (pixels, each way) from where the button went down is a drag, not a click.
constexpr int ClickSlack = 3;

} // namespace

void CGlView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        clickStart = event->position().toPoint();
    }
    emit mousePressed(event->button(), event->modifiers(), event->position().toPoint(),
                      event->globalPosition().toPoint());
}

void CGlView::mouseReleaseEvent(QMouseEvent* event) {
    // mouseReleased goes out before clicked, so listeners can end a drag before they handle the
    // click.
    emit mouseReleased(event->button());
    if (event->button() == Qt::LeftButton && clickStart) {
        const QPoint at = *clickStart;
        // Cleared before the signal, so that a slot finds no click pending.
        clickStart.reset();
        emit clicked(at, event->modifiers());
    }
}

void CGlView::mouseMoveEvent(QMouseEvent* event) {
    if (clickStart) {
        const QPoint moved = event->position().toPoint() - *clickStart;
        // A move of 3 pixels still counts as a click, 4 do not. Once cleared, moving back to the
        // start does not bring the click back.
        if (std::abs(moved.x()) > ClickSlack || std::abs(moved.y()) > ClickSlack) {
            clickStart.reset();
        }
    }
    emit mouseMoved(event->buttons(), event->position().toPoint());
}

void CGlView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit doubleClicked(event->position().toPoint());
    }
}

void CGlView::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    // A common wheel notch is 120 units, so 60 is sent as 0.5. Purely sideways scrolling has no y
    // part and sends nothing.
    if (delta != 0) {
        emit wheelTurned(delta / 120.0f);
    }
    event->accept();
}

// The event itself is passed on, so a slot must use it during the call and not keep the pointer.
void CGlView::keyPressEvent(QKeyEvent* event) {
    emit keyPressed(event);
}
