#pragma once

#include <QWindow>
#include <optional>

class QKeyEvent;
class QMimeData;

// The main window's OpenGL view: a native window whose surface the main window's GlContext
// draws into, embedded under the menu bar. It decides nothing itself; it turns the window
// system's events into the main window's paint, size, mouse, wheel, key and drop handling.
class CGlView : public QWindow {
    Q_OBJECT

  public:
    CGlView();

  signals:
    // The view must be drawn: it was uncovered, shown, or invalidated with requestUpdate().
    void paintNeeded();
    // New client size in device-independent pixels.
    void resized(int width, int height);
    void mousePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position,
                      QPoint globalPosition);
    void mouseReleased(Qt::MouseButton button);
    // The left button went down and up again without the pointer moving away in between.
    void clicked(QPoint position, Qt::KeyboardModifiers modifiers);
    void doubleClicked(QPoint position);
    // The pointer moved; `buttons` says which buttons are held.
    void mouseMoved(Qt::MouseButtons buttons, QPoint position);
    // The wheel turned by `notches` (120 eighths of a degree each; positive away from the user).
    void wheelTurned(float notches);
    // Keys reach the embedded window, not the dialog around it.
    void keyPressed(QKeyEvent* event);
    // Local files dropped on the view.
    void filesDropped(const QStringList& paths);

  protected:
    bool event(QEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // Where the left button went down; cleared once the pointer has moved too far for a click.
    std::optional<QPoint> clickStart;
};

// The local files a drag carries.
QStringList localFiles(const QMimeData* data);
