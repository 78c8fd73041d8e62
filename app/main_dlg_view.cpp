// The main window's view: mouse navigation, the wheel, Reset View and Fit All, the pointer's
// grab on a body, and the picture of the view.
#include <epoxy/gl.h>

#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <cmath>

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

// Turns mouse input on the main window into changes of `view`, of the selection or of the
// simulation's grab, and renders the view to an image. A left press stores the starting view and,
// for a rotate drag, the pivot; the moves that follow work from that state and load the result
// into the GL context. Ctrl with the right button starts a grab, whose target follows the pointer
// until the right button goes up. While `exporting_` is set, presses, moves, clicks and the wheel
// are ignored, but a release still ends a grab.
void CMainDlg::onMousePress(Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                            QPoint position, QPoint globalPosition) {
    if (exporting_) {
        return;
    }
    const bool control = modifiers & Qt::ControlModifier;
    refitOnResize = false;
    if (button == Qt::LeftButton) {
        const int mode = dragModeFor(view.navigationMode, modifiers & Qt::ShiftModifier, control);
        navigationPress(&view, position.x(), position.y(), mode);
        if (mode == NavigateRotate) {
            view.pivot = rotationPivot(position);
        }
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

// A plain click selects the body under the pointer, or nothing on empty space.
void CMainDlg::onClick(QPoint position, Qt::KeyboardModifiers modifiers) {
    // A click with Shift or Control held leaves the selection alone, since those modifiers belong
    // to pan, zoom and grab.
    if (exporting_ || !simulation || modifiers != Qt::NoModifier) {
        return;
    }
    const auto hit = pickBody(*simulation, pointerRay(view, position.x(), position.y()));
    selectBody(hit ? hit->entry : -1);
}

// Sets or clears the point that rotationPivot prefers for later rotate drags. It is a fixed world
// point, so it stays put when the body moves on.
void CMainDlg::onDoubleClick(QPoint position) {
    if (exporting_ || !simulation) {
        return;
    }
    const auto hit = pickBody(*simulation, pointerRay(view, position.x(), position.y()));
    if (hit) {
        stickyPivot = hit->worldPoint;
    } else {
        stickyPivot.reset();
    }
}

// The double-clicked point; else the body under the pointer; else the middle of the bodies in
// view; else the point straight ahead at the eye's distance from the world origin.
Vec3 CMainDlg::rotationPivot(QPoint position) const {
    if (stickyPivot) {
        return *stickyPivot;
    }
    const WorldRay ray = pointerRay(view, position.x(), position.y());
    if (simulation) {
        if (const auto hit = pickBody(*simulation, ray)) {
            return hit->worldPoint;
        }
    }
    // Half the width at the near plane; a point at twice the near distance may lie twice as far to
    // the side, hence the scaling by depth below.
    const float halfWidth = frustumHalfWidth(view.viewWidth, view.viewHeight);
    Vec3 sum;
    int inView = 0;
    if (simulation) {
        for (const WorldBox& box : bodyBoxes(*simulation)) {
            const Vec3 centre{(box.min.x + box.max.x) * 0.5f, (box.min.y + box.max.y) * 0.5f,
                              (box.min.z + box.max.z) * 0.5f};
            Vec3 eye;
            mat4TransformPoint(&eye, &view.viewRotation, &centre);
            vec3AddTo(&eye, &view.viewTranslation);
            const float depth = -eye.z;
            // The eye looks down its negative z axis, so the depth test drops centres behind the
            // eye or nearer than the near plane. Only the centre counts: a body partly in view
            // with its centre outside is left out.
            if (depth > FrustumNear && std::fabs(eye.x) < depth * halfWidth / FrustumNear &&
                std::fabs(eye.y) < depth * FrustumHalfHeight / FrustumNear) {
                // The world centre is summed, not the eye coordinates, so the average is already a
                // world point.
                vec3AddTo(&sum, &centre);
                ++inView;
            }
        }
    }
    if (inView > 0) {
        return {sum.x / inView, sum.y / inView, sum.z / inView};
    }
    // Eye coordinates (0, 0, tz) back into the world.
    const Vec3 ahead{-view.viewTranslation.x, -view.viewTranslation.y, 0.0f};
    Mat4 back;
    // The transpose of a rotation is its inverse. With no rotation and a translation of (2, 0,
    // -13), the result is (-2, 0, 0), which the view maps to (0, 0, -13), on the line of sight.
    mat4Transpose(&back, &view.viewRotation);
    Vec3 world;
    mat4TransformPoint(&world, &back, &ahead);
    return world;
}

void CMainDlg::showAxisView(AxisView axis) {
    view.viewRotation = axisViewRotation(axis);
    // The rotation must be set first, because the fit is computed for it. onFitAll reloads the
    // view only when it finds a fit, so the call after it covers an empty scene.
    onFitAll();
    reloadView();
}

void CMainDlg::showStartView() {
    refitOnResize = false;
    view.viewRotation = startRotation;
    view.viewTranslation = startTranslation;
    reloadView();
}

void CMainDlg::onStartView() {
    showStartView();
}

void CMainDlg::onMouseMove(Qt::MouseButtons buttons, QPoint position) {
    if (exporting_) {
        return;
    }
    // grabbing() has to come first: moveGrab dereferences both the simulation and its grab
    // unchecked. With both buttons held, the grab and the drag are both served.
    if ((buttons & Qt::RightButton) && grabbing()) {
        moveGrab(position);
    }
    if (!(buttons & Qt::LeftButton)) {
        return;
    }
    // Without a context the drag is not applied at all, so `view` keeps its transform.
    if (glContext && navigationDrag(&view, position.x(), position.y())) {
        loadViewTransform(glContext.get(), view.viewRotation, view.viewTranslation);
    }
    glWindow->requestUpdate();
}

void CMainDlg::onWheel(float notches) {
    if (exporting_) {
        return;
    }
    refitOnResize = false;
    // Two notches towards the scene from a distance of 13 give 13 * 0.9 * 0.9 = 10.53.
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
    refitOnResize = false;
    // The pivot, the sticky pivot and the popup's mode survive the reset.
    resetView(&view);
    reloadView();
}

void CMainDlg::onFitAll() {
    if (!simulation) {
        return;
    }
    refitOnResize = false;
    // Only the translation is fitted, for the rotation as it stands; without a result the view
    // stays as it was.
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
    // The grab borrows this pointer and the entry keeps ownership, so the grab must end before the
    // body is destroyed.
    RigidBody* body = simulation->entries[hit->entry].body.get();
    if (body->fixed()) {
        return false;
    }
    // The plane is fixed here for the whole grab, so later moves slide the target along it even if
    // the view turns.
    grabForward = eyeForward(view);
    grabPlanePoint = hit->worldPoint;
    // The target starts at the point that was hit, so the spring begins unstretched.
    simulation->grab = GrabSpring{body, hit->localPoint, hit->worldPoint};
    return true;
}

// The pointer holds the point on the plane through where it was grabbed, facing the eye.
void CMainDlg::moveGrab(QPoint position) {
    const WorldRay ray = pointerRay(view, position.x(), position.y());
    // When the ray gives no point on the plane, the last target stays in force.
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
    // The context must be current before the off-screen frame is made. Each failure returns a null
    // image, which savePicture tests for.
    if (!glContext || exporting_ || !glContext->makeCurrent()) {
        return {};
    }
    // The view's size is in logical pixels: 101 wide at a ratio of 1.5 gives 151 device pixels,
    // the fraction being cut off.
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
            // scanLine finds each row's start, so the copy does not depend on how the image spaces
            // its rows.
            std::memcpy(image.scanLine(y), rows.data() + static_cast<std::size_t>(y) * width * 4,
                        static_cast<std::size_t>(width) * 4);
        }
    }
    return image;
}

// Returns an error text, or an empty string once the count is stored; a refused count leaves the
// old one. The limit can be asked for only with a current context, so without one the count is
// stored unchecked.
std::string CMainDlg::setPictureSamples(int samples) {
    if (samples > 0 && glContext && glContext->makeCurrent() && samples > maxPictureSamples()) {
        return "--samples: at most " + std::to_string(maxPictureSamples()) + " on this renderer";
    }
    pictureSamples_ = samples;
    return {};
}

// "shot" becomes "shot.png", while "shot.jpg" is kept and still receives PNG data, because
// savePicture names the format itself.
QString withPictureExtension(const QString& path) {
    return QFileInfo(path).suffix().isEmpty() ? path + ".png" : path;
}

bool CMainDlg::savePicture(const QString& path) {
    const QImage image = picture();
    return !image.isNull() && image.save(path, "PNG");
}

void CMainDlg::onSavePicture() {
    QString path =
        QFileDialog::getSaveFileName(this, "Save Picture", QString(), "PNG images (*.png)", nullptr,
                                     QFileDialog::DontUseNativeDialog);
    // An empty path means the dialog was cancelled.
    if (path.isEmpty()) {
        return;
    }
    path = withPictureExtension(path);
    if (!savePicture(path)) {
        showMessage("Kestrel", "Could not save the picture to " + path, true);
    }
}
