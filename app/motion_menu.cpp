/*
 * Builds three menu entries for contact handling and pushes their state into a simulation. The
 * menu holds the settings, so they outlast any one scene: a toggle or a new threshold goes through
 * changed() to the simulation that `current_` returns, and apply() hands the same state to one
 * just loaded.
 */
#include "app/motion_menu.h"

#include <QAction>
#include <QInputDialog>
#include <QMenu>
#include <utility>

#include "app/commands.h"
#include "sim/simulation.h"

MotionMenu::MotionMenu(QMenu* menu, QWidget* parent, std::function<Simulation*()> current)
    : QObject(parent), parent_(parent), current_(std::move(current)) {
    sleep_ = menu->addAction("Sl&eep");
    sleep_->setData(Command::Sleep);
    sleep_->setCheckable(true);
    sleep_->setChecked(true);
    sleep_->setStatusTip("Resting bodies fall asleep and cost nothing until struck");
    gapKeeping_ = menu->addAction("Gap &Keeping");
    gapKeeping_->setData(Command::GapKeeping);
    gapKeeping_->setCheckable(true);
    gapKeeping_->setChecked(true);
    gapKeeping_->setStatusTip("Resting contacts keep a small gap; pairs about to meet are slowed");
    bounce_ = menu->addAction("&Bounce Threshold...");
    bounce_->setData(Command::BounceThreshold);
    bounce_->setStatusTip("Approaches slower than this meet without a rebound");
    // Connected after the initial setChecked calls, so building the menu does not call `current_`.
    connect(sleep_, &QAction::toggled, this, [this] { changed(); });
    connect(gapKeeping_, &QAction::toggled, this, [this] { changed(); });
    connect(bounce_, &QAction::triggered, this, [this] { chooseBounceThreshold(); });
}

bool MotionMenu::sleep() const {
    return sleep_->isChecked();
}

bool MotionMenu::gapKeeping() const {
    return gapKeeping_->isChecked();
}

void MotionMenu::apply(Simulation* simulation) const {
    // Null is normal here: changed() passes on whatever `current_` gives, and the settings then
    // wait for the next apply().
    if (simulation == nullptr)
        return;
    simulation->sleep.enabled = sleep();
    simulation->setGapKeeping(gapKeeping());
    simulation->setBounceThreshold(bounceThreshold_);
}

void MotionMenu::setBounceThreshold(float speed) {
    // Negative values and NaN both fail the comparison and become 0.
    bounceThreshold_ = speed > 0.0f ? speed : 0.0f;
    changed();
}

void MotionMenu::changed() const {
    apply(current_());
}

void MotionMenu::chooseBounceThreshold() {
    const Simulation* shown = current_();
    // Starts from the simulation's own value, or from the stored setting when no scene is shown.
    const double now = shown ? shown->bounceThreshold() : bounceThreshold_;
    bool ok = false;
    const double speed = QInputDialog::getDouble(
        parent_, "Bounce Threshold",
        "Approaches slower than this meet without a rebound (m/s; 0: derived from the scene):", now,
        0.0, 1e6, 4, &ok);
    // On cancel getDouble returns the starting value; storing that could replace a setting of 0
    // with a fixed number.
    if (ok)
        setBounceThreshold(static_cast<float>(speed));
}
