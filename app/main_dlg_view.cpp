// The main window's view: mouse navigation, the wheel, Reset View and Fit All, the pointer's
// grab on a body, and the picture of the view.
#include <epoxy/gl.h>

#include <QFileDialog>
#include <QMenu>

#include <cstring>
#include <vector>

#include "app/body_pick.h"
#include "app/gl_view.h"
#include "app/main_dlg.h"
#include "app/view_fit.h"
#include "render/draw_frame.h"
#include "render/gl_context.h"
#include "render/offscreen_frame.h"
#include "render/scene_simulation.h"
#include "render/view.h"

void CMainDlg::onMousePress(Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                            QPoint position, QPoint globalPosition) {
    if (exporting_) {
        return;
    }
    const bool control = modifiers & Qt::ControlModifier;
    if (button == Qt::LeftButton) {
        const int mode = dragModeFor(view.navigationMode, modifiers & Qt::ShiftModifier, control);
        navigationPress(&view, position.x(), position.y(), mode);
    } else if (button == Qt::RightButton && control) {
        startGrab(position); // only while running, and only on a body
    } else if (button == Qt::RightButton) {
        preparePopup()->exec(globalPosition);
    }
}

void CMainDlg::onMouseRelease(Qt::MouseButton button) {
    if (button == Qt::RightButton) {
        releaseGrab();
    }
}

void CMainDlg::onMouseMove(Qt::MouseButtons buttons, QPoint position) {
    if (exporting_) {
        return;
    }
    if ((buttons & Qt::RightButton) && grabbing()) {
        moveGrab(position);
    }
    if (!(buttons & Qt::LeftButton)) {
        return;
    }
    if (glContext && navigationDrag(&view, position.x(), position.y())) {
        loadViewTransform(glContext.get(), view.viewRotation, view.viewTranslation);
    }
    glWindow->requestUpdate();
}

void CMainDlg::onWheel(float notches) {
    if (exporting_) {
        return;
    }
    wheelZoom(&view, notches);
    reloadView();
}

void CMainDlg::reloadView() {
    if (glContext) {
        loadViewTransform(glContext.get(), view.viewRotation, view.viewTranslation);
    }
    glWindow->requestUpdate();
}

void CMainDlg::onResetView() {
    resetView(&view);
    reloadView();
}

void CMainDlg::onFitAll() {
    if (!simulation) {
        return;
    }
    const auto fitted = fitAllTranslation(view.viewRotation, bodyBoxes(*simulation), view.viewWidth,
                                          view.viewHeight);
    if (fitted) {
        view.viewTranslation = *fitted;
        reloadView();
    }
}

bool CMainDlg::grabbing() const {
    return simulation && simulation->grab.has_value();
}

bool CMainDlg::startGrab(QPoint position) {
    if (!simulation || stopped) {
        return false;
    }
    const WorldRay ray = pointerRay(view, position.x(), position.y());
    const auto hit = pickBody(*simulation, ray);
    if (!hit) {
        return false;
    }
    RigidBody* body = simulation->entries[hit->entry].body.get();
    if (body->fixed()) {
        return false;
    }
    grabForward = eyeForward(view);
    grabPlanePoint = hit->worldPoint;
    simulation->grab = GrabSpring{body, hit->localPoint, hit->worldPoint};
    return true;
}

// The pointer holds the point on the plane through where it was grabbed, facing the eye.
void CMainDlg::moveGrab(QPoint position) {
    const WorldRay ray = pointerRay(view, position.x(), position.y());
    if (const auto target = rayOnEyePlane(ray, grabPlanePoint, grabForward)) {
        simulation->grab->target = *target;
    }
}

void CMainDlg::releaseGrab() {
    if (simulation) {
        simulation->grab.reset();
    }
}

// Drawn again without advancing.
QImage CMainDlg::picture() {
    if (!glContext || exporting_ || !glContext->makeCurrent()) {
        return {};
    }
    const qreal ratio = glWindow->devicePixelRatio();
    const int width = static_cast<int>(view.viewWidth * ratio);
    const int height = static_cast<int>(view.viewHeight * ratio);
    if (width <= 0 || height <= 0) {
        return {};
    }
    // Drawn off-screen, multisampled where the renderer allows, at the window's size; the
    // window's own buffers are left as they are.
    std::vector<std::uint8_t> readBack(static_cast<std::size_t>(width) * height * 4);
    QImage image(width, height, QImage::Format_RGBA8888);
    {
        OffscreenFrame frame(width, height, pictureSamples(pictureSamples_));
        if (!frame.complete()) {
            return {};
        }
        ::drawFrame(glContext.get(), simulation.get(), view.viewRotation, view.viewTranslation,
                    0.0f, overlays_, false);
        std::vector<std::uint8_t> rows(readBack.size());
        frame.read(&readBack, &rows);
        for (int y = 0; y < height; ++y) {
            std::memcpy(image.scanLine(y), rows.data() + static_cast<std::size_t>(y) * width * 4,
                        static_cast<std::size_t>(width) * 4);
        }
    }
    return image;
}

std::string CMainDlg::setPictureSamples(int samples) {
    if (samples > 0 && glContext && glContext->makeCurrent() && samples > maxPictureSamples()) {
        return "--samples: at most " + std::to_string(maxPictureSamples()) + " on this renderer";
    }
    pictureSamples_ = samples;
    return {};
}

bool CMainDlg::savePicture(const QString& path) {
    const QImage image = picture();
    return !image.isNull() && image.save(path, "PNG");
}

void CMainDlg::onSavePicture() {
    const QString path =
        QFileDialog::getSaveFileName(this, "Save Picture", QString(), "PNG images (*.png)", nullptr,
                                     QFileDialog::DontUseNativeDialog);
    if (path.isEmpty()) {
        return;
    }
    if (!savePicture(path)) {
        showMessage("Kestrel", "Could not save the picture to " + path, true);
    }
}
