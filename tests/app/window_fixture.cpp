/*
 * Opens a main window on the test loader before each test and destroys it afterwards, with helpers
 * that find its scene and message box or make it paint.
 */
#include "tests/app/window_fixture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTest>

#include "app/gl_view.h"

void WindowTest::SetUp() {
    ASSERT_NE(QCoreApplication::instance(), nullptr);
    window = std::make_unique<CMainDlg>(loadTestScene);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->glView()));
    ASSERT_NE(scene(), nullptr);
}

void WindowTest::TearDown() {
    window.reset();
}

CountingScene* WindowTest::scene() const {
    return dynamic_cast<CountingScene*>(window->currentSimulation());
}

void WindowTest::paintOnce() {
    QEvent update(QEvent::UpdateRequest);
    // sendEvent delivers at once, so the view has handled the event on return.
    QCoreApplication::sendEvent(window->glView(), &update);
}

QMessageBox* WindowTest::messageBox() const {
    return window->findChild<QMessageBox*>();
}
