/*
 * Exposes a loaded scene to Python: a Camera class, a Simulation class that owns a SceneSession,
 * and the NonFiniteMotion exception. A call that changes something first turns its Python values
 * into C++ ones, then takes the session's lock through hold, then calls the session or the scene
 * inside it. Refusals come back from the session as text, and check raises them as ValueError.
 * Stepping and drawing keep the session's lock but let go of the interpreter, so other Python
 * threads run meanwhile. bindSimulation has to run before wrapSession, since the cast there needs
 * the registered class, and before step can raise its own exception.
 */
#include "python/simulation_binding.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <array>
#include <chrono>
#include <cmath>
#include <mutex>

#include "collision/collision_scene.h"
#include "python/camera.h"
#include "python/py_values.h"
#include "python/scene_picture.h"

namespace py = pybind11;

// Set by bindSimulation and kept for the life of the process. It is a reference of its own,
// separate from the module's attribute, so step can still raise the type if a script deletes that
// attribute.
PyObject* nonFiniteMotionType = nullptr;

namespace {

// What a Python Simulation holds: the session and the findings of its load.
struct PySimulation {
    // Held by pointer because a session can be neither copied nor moved. The Python object is its
    // sole owner, so the scene is released when that object is collected.
    std::unique_ptr<SceneSession> session;
    // Filled in wrapSession and not changed afterwards, which is why the diagnostics property
    // reads it without the session's lock.
    std::vector<Diagnostic> warnings;
};

// The session's lock. Another thread may be stepping with the interpreter let go; waiting for
// it lets go of the interpreter too, so that the stepping thread can come back into it.
std::unique_lock<std::mutex> hold(SceneSession& session) {
    // Trying first keeps the common, uncontended call cheap: the interpreter is let go just when
    // there is someone to wait for.
    std::unique_lock<std::mutex> lock(session.lock(), std::try_to_lock);
    // Waiting here with the interpreter held would deadlock. A stepping thread holds this lock and
    // asks for the interpreter from time to time to look at signals, so both threads would wait
    // for each other. At the end of the block the interpreter is taken back with the lock already
    // held. That is fine, because any other thread arriving here with the interpreter fails its
    // try and lets go of it too.
    if (!lock.owns_lock()) {
        py::gil_scoped_release released;
        lock.lock();
    }
    // The lock moves out to the caller and lasts as long as the caller's variable, so the result
    // has to be kept in a named local; a discarded one would unlock at once.
    return lock;
}

// Turns the session's convention, where empty text means done, into an exception. It builds a
// Python error, so it must be called with the interpreter held.
void check(const std::string& problem) {
    if (!problem.empty()) {
        throw py::value_error(problem);
    }
}

// Out-of-range indices are IndexError, as for any Python sequence.
void checkIndex(const SceneSession& session, int index) {
    // Negative indices are refused too, rather than counted from the end: with 3 bodies, 0 to 2
    // pass while -1 and 3 raise. Callers run this before the session's own operation, whose
    // refusal would reach the script as ValueError instead of IndexError.
    if (index < 0 || index >= session.bodies()) {
        throw py::index_error(
            "body index " + std::to_string(index) + " is out of range: the scene has " +
            std::to_string(session.bodies()) + (session.bodies() == 1 ? " body" : " bodies"));
    }
}

// Whatever is not an Error reads as a warning, so a further severity would need its own case here.
std::string severityText(Severity severity) {
    return severity == Severity::Error ? "error" : "warning";
}

// The message as the diagnostic line prints it, with the offending token where there is one.
std::string messageText(const Diagnostic& d) {
    // A message "unknown name" with the token foo reads: unknown name near "foo". Without a token
    // the message stands alone. The token goes through printableText, the message does not.
    return d.token.empty() ? d.message : d.message + " near \"" + printableText(d.token) + "\"";
}

// Joins two sets of counters, those of the stepping and those of the contact model, with the
// sleeper count as it is now. The caller must hold the session's lock, since a step on another
// thread changes these numbers. The keys are what scripts look up, so renaming one breaks them.
py::dict statsDict(const SceneSimulation& scene) {
    const SimulationStats& s = scene.stats;
    const ContactStats& c = scene.contactModel->stats;
    py::dict d;
    d["sub_steps"] = s.subSteps;
    d["passes"] = s.passes;
    d["halvings"] = s.halvings;
    d["contacts_resolved"] = c.contactsResolved;
    d["body_sub_steps"] = s.bodySubSteps;
    d["asleep_body_sub_steps"] = s.asleepBodySubSteps;
    d["bodies_asleep"] = scene.sleep.asleepCount();
    d["pass_bound_hits"] = s.passBoundHits;
    d["round_bound_hits"] = c.resolveBoundHits;
    d["non_finite_impulses"] = c.nonFiniteImpulses;
    return d;
}

// Accepts the three forms render takes for its camera. The result still has to go through
// cameraView, which checks it and makes the view that is drawn with.
Camera cameraArgument(const py::object& value) {
    if (value.is_none()) {
        return Camera{};
    }
    // A dict is passed as keyword arguments to the Python class, so it gets the same defaults and
    // checks as a direct call. For example, {"fov": 60} keeps the default eye, target and up, and
    // an unknown key raises TypeError.
    if (py::isinstance<py::dict>(value)) {
        return py::module_::import("kestrel")
            .attr("Camera")(**value.cast<py::dict>())
            .cast<Camera>();
    }
    // Tested by hand so that the error can name the accepted forms and the type received, which a
    // failed cast would not do.
    if (!py::isinstance<Camera>(value)) {
        throw py::type_error("camera must be a kestrel.Camera, a dict of its arguments or None, "
                             "got " +
                             std::string(py::str(py::type::of(value))));
    }
    return value.cast<Camera>();
}

// Checks the arguments, draws into a plain byte buffer without the interpreter, then copies the
// bytes into a numpy array once the interpreter is back. The arguments are checked before the lock
// is taken, so a bad one is reported without waiting for a step running on another thread.
py::array_t<std::uint8_t> render(PySimulation& self, int width, int height,
                                 const py::object& cameraValue, int samples) {
    CameraView view;
    check(cameraView(cameraArgument(cameraValue), &view));
    check(checkPictureSize(width, height));
    if (samples < 0) {
        throw py::value_error("samples must be at least 1 (or 0 for the default), got " +
                              std::to_string(samples));
    }
    std::vector<std::uint8_t> rgba;
    std::string problem;
    {
        // The order matters: hold may itself let go of the interpreter, so it must start out with
        // it. At the end of the block the two are undone in reverse, the interpreter coming back
        // before the session is unlocked. Nothing between here and there may touch a Python
        // object, which is why a failure is carried out as text.
        auto lock = hold(*self.session);
        py::gil_scoped_release released;
        problem = drawScenePicture(self.session->scene(), width, height, samples, view, &rgba);
    }
    // The arguments have passed their checks by now, so what is left is the drawing's own failure.
    // It is raised as RuntimeError rather than through check, which would make it a ValueError.
    if (!problem.empty()) {
        throw std::runtime_error(problem);
    }
    // Rows come first, then columns, then the four channels: 640 by 480 gives a shape of (480,
    // 640, 4) and 1,228,800 bytes. The copy below goes by the length of rgba and checks nothing,
    // so the drawing must deliver exactly height x width x 4 bytes.
    py::array_t<std::uint8_t> picture({py::ssize_t(height), py::ssize_t(width), py::ssize_t(4)});
    std::copy(rgba.begin(), rgba.end(), picture.mutable_data());
    return picture;
}

// Wall time between looks at the interpreter's signals while a step runs: Ctrl+C ends a long
// step after the frame in hand, at little cost to the stepping.
constexpr auto SignalLookInterval = std::chrono::milliseconds(50);

// Plans and runs a step under one hold of the session, and leaves raising until both the
// interpreter is back and the session is unlocked. Of the ways it can fail, a refused plan comes
// before anything moves, while an interrupt or non-finite motion is raised after the scene has
// advanced.
int step(PySimulation& self, double seconds, std::optional<double> frame) {
    SceneSession& session = *self.session;
    SceneSession::StepPlan plan;
    std::string nonFinite;
    long long frames = 0;
    bool interrupted = false;
    {
        // One hold covers the plan and the stepping, so no other thread can change the scene's
        // settings between them.
        auto lock = hold(session);
        // Done before the interpreter is let go, because a refusal raises a Python error. The
        // exception then unlocks the session on its way out.
        check(session.planStep(seconds, frame, &plan));
        py::gil_scoped_release released;
        auto nextLook = std::chrono::steady_clock::now() + SignalLookInterval;
        // The session asks this callback after every frame, and true ends the step. Most of its
        // work is one clock reading: with frames that take 1 ms to compute, the interpreter is
        // asked for about once in 50 frames.
        frames = session.step(plan, &nonFinite, [&] {
            const auto now = std::chrono::steady_clock::now();
            if (now < nextLook) {
                return false;
            }
            // Counted from this look rather than from the previous due time, so one slow frame is
            // not followed by a burst of looks that catch up.
            nextLook = now + SignalLookInterval;
            // Takes the interpreter while the session is locked, the one place where a thread
            // wants them in this order. It works because hold does not wait for the session with
            // the interpreter in hand. Python runs signal handlers on its main thread, so on other
            // threads the check below finds nothing and the step goes on.
            py::gil_scoped_acquire acquired;
            // A handler that raised (KeyboardInterrupt) leaves its exception set.
            interrupted = PyErr_CheckSignals() != 0;
            // The interpreter is let go again on return, while the raised exception stays pending
            // in this thread's Python state until it is picked up after the block.
            return interrupted;
        });
    }
    // Comes before the non-finite case because a Python exception is already pending, and setting
    // another would replace it. error_already_set takes up the pending one, so KeyboardInterrupt
    // reaches the script even when a body also stopped being finite.
    if (interrupted) {
        throw py::error_already_set();
    }
    // The session's list goes into the message as it is: "2, 5" gives "the state of body 2, 5
    // stopped being finite". The type is a raw Python object, so the error is set through the C
    // API and then thrown for pybind11 to pass on.
    if (!nonFinite.empty()) {
        PyErr_SetString(nonFiniteMotionType, ("the state of body " + nonFinite +
                                              " stopped being finite; the motion is not usable")
                                                 .c_str());
        throw py::error_already_set();
    }
    // The documented limit of 10 million frames to a step is far below the largest int, so the
    // narrowing keeps the count.
    return static_cast<int>(frames);
}

// Converts every argument before it takes the lock, so a bad angular velocity raises before a good
// position has been applied. None becomes an empty optional, which the session reads as keeping
// that part of the state.
void setState(PySimulation& self, int index, const py::object& position,
              const py::object& orientation, const py::object& velocity,
              const py::object& angularVelocity) {
    SceneSession::StateChange change;
    change.position = optionalVec3(position, "position");
    if (!orientation.is_none()) {
        // Exactly four numbers, in the order w, x, y, z. They are narrowed to float by explicit
        // casts because the braces below refuse an implicit narrowing. Scaling to unit length is
        // left to the session.
        const std::vector<double> q = numbersArgument(orientation, "orientation", 4);
        change.quaternion =
            std::array<float, 4>{float(q[0]), float(q[1]), float(q[2]), float(q[3])};
    }
    change.velocity = optionalVec3(velocity, "velocity");
    change.angularVelocity = optionalVec3(angularVelocity, "angular_velocity");
    auto lock = hold(*self.session);
    checkIndex(*self.session, index);
    check(self.session->setState(index, change));
}

// Serves the properties that are a table of one row per body; Read is the session method that
// fills it. The method gets a bare pointer, so columns must equal the floats it writes per body: 5
// orientations need 5 x 4 = 20 floats, and a smaller number would let it write past the end.
template <void (SceneSession::*Read)(float*) const>
py::array_t<float> bodyArray(PySimulation& self, py::ssize_t columns) {
    auto lock = hold(*self.session);
    const SceneSession& s = *self.session;
    // The body count and the numbers are read under the same lock, which lasts until the array is
    // filled. The script gets a copy, so a later step does not change an array it already has.
    return readOnlyFloats({py::ssize_t(s.bodies()), columns}, [&](float* out) { (s.*Read)(out); });
}

} // namespace

// Keeps the order of the findings. It creates Python objects, so the interpreter must be held.
py::list diagnosticTuples(const std::vector<Diagnostic>& diagnostics) {
    py::list list;
    for (const Diagnostic& d : diagnostics) {
        list.append(py::make_tuple(d.file, d.line, severityText(d.severity), messageText(d)));
    }
    return list;
}

// Hands the session over to a new Python object. The session must not be null, since the methods
// bound below dereference it without a test.
py::object wrapSession(std::unique_ptr<SceneSession> session, std::vector<Diagnostic> warnings) {
    auto wrapped = std::make_unique<PySimulation>();
    wrapped->session = std::move(session);
    wrapped->warnings = std::move(warnings);
    // Casting a unique_ptr moves the ownership to Python without a copy. It matches the default
    // holder of the class registered in bindSimulation; before that registration the cast throws.
    return py::cast(std::move(wrapped));
}

// Registers the exception and both classes in the module. The docstrings here are what help()
// shows in Python, so a change of behaviour has to be made in them as well.
void bindSimulation(py::module_& m) {
    // Based on ArithmeticError, so a script that catches that class catches this one too.
    nonFiniteMotionType = PyErr_NewExceptionWithDoc(
        "kestrel.NonFiniteMotion",
        "Raised by Simulation.step when the state of a body stopped being finite (as\n"
        "`kestrel-cli simulate` exits 1): the motion from there on is not usable. The\n"
        "simulation has advanced; reset() makes it usable again.",
        PyExc_ArithmeticError, nullptr);
    // Passing a handle lets the module take a reference of its own and leaves the one in the
    // global untouched.
    m.attr("NonFiniteMotion") = py::handle(nonFiniteMotionType);

    // The properties have no setters, so a camera that passed the check in its constructor keeps
    // those values from then on.
    py::class_<Camera>(m, "Camera", R"doc(Where a picture is taken from, for Simulation.render.

Camera(eye=(0, 0, 13), target=(0, 0, 0), up=(0, 1, 0), fov=None)

eye, target: world points in metres; up: which way is up in the picture. fov is the
vertical field of view in degrees; None keeps the fixed frustum of the window and of
`kestrel-cli export` (90 degrees vertically). The default camera is the export's default
view: 13 m out along z, looking at the origin.)doc")
        .def(py::init([](const py::object& eye, const py::object& target, const py::object& up,
                         std::optional<double> fov) {
                 Camera c;
                 c.eye = vec3Argument(eye, "eye");
                 c.target = vec3Argument(target, "target");
                 c.up = vec3Argument(up, "up");
                 // Without a fov the field stays empty, and empty is what selects the fixed
                 // frustum. There is no number that stands for it.
                 if (fov) {
                     c.fieldOfView = floatArgument(*fov, "fov");
                 }
                 // The view is computed just for its verdict and thrown away; render computes it
                 // again from the camera. This way a bad camera raises where it is made, not later
                 // where it is used.
                 CameraView view;
                 check(cameraView(c, &view));
                 return c;
             }),
             "Camera(eye=(0, 0, 13), target=(0, 0, 0), up=(0, 1, 0), fov=None)\n\nRaises "
             "ValueError for values that are not finite, an eye on its target, an up along the "
             "line of sight or a fov outside (0, 180).",
             py::arg("eye") = py::make_tuple(0.0, 0.0, 13.0),
             py::arg("target") = py::make_tuple(0.0, 0.0, 0.0),
             py::arg("up") = py::make_tuple(0.0, 1.0, 0.0), py::arg("fov") = py::none())
        .def_property_readonly(
            "eye", [](const Camera& c) { return vec3Tuple(c.eye); }, "The eye, world, m.")
        .def_property_readonly(
            "target", [](const Camera& c) { return vec3Tuple(c.target); },
            "The point looked at, world, m.")
        .def_property_readonly(
            "up", [](const Camera& c) { return vec3Tuple(c.up); }, "Up in the picture.")
        .def_property_readonly(
            "fov", [](const Camera& c) { return c.fieldOfView; },
            "Vertical field of view in degrees, or None for the fixed frustum.")
        .def("__repr__", [](const Camera& c) -> std::string {
            // Written as the call that would make the camera. An empty field of view is cast to
            // None and so prints as fov=None.
            return "kestrel.Camera(eye=" + std::string(py::repr(vec3Tuple(c.eye))) +
                   ", target=" + std::string(py::repr(vec3Tuple(c.target))) +
                   ", up=" + std::string(py::repr(vec3Tuple(c.up))) +
                   ", fov=" + std::string(py::repr(py::cast(c.fieldOfView))) + ")";
        });

    // Has no constructor bound, so calling the class from Python raises TypeError and wrapSession
    // is the way to an instance.
    py::class_<PySimulation>(m, "Simulation",
                             R"doc(A loaded scene: its bodies, world settings and motion.

Made by kestrel.load and kestrel.loads, never directly. Bodies are numbered from 0 in the
order of the scene file's body statements (the `body` column of `kestrel-cli simulate
--csv`). All state is in the world frame (z up), SI units: m, s, kg, rad. Arrays are
read-only float32 copies of the numbers the simulation holds, exactly those the CSV
prints. A simulation may be used from several threads; its methods take turns.)doc")
        .def(
            "__len__", [](PySimulation& self) { return self.session->bodies(); },
            "The number of bodies.")
        .def("__repr__",
             [](PySimulation& self) {
                 // Even a printout waits for a step running on another thread, because the time
                 // changes with it. std::to_string gives six decimals, so one and a half seconds
                 // reads t=1.500000 s.
                 auto lock = hold(*self.session);
                 return "<kestrel.Simulation of " + std::to_string(self.session->bodies()) +
                        " bodies at t=" + std::to_string(self.session->time()) + " s>";
             })
        .def("step", &step, py::arg("seconds"), py::arg("frame") = py::none(),
             R"doc(step(seconds, frame=None) -> int

Advance by whole frames of `frame` seconds, as many as cover `seconds` (at least one
for any positive time), exactly as `kestrel-cli simulate --seconds SECONDS --step FRAME`
does: the same frames and bit for bit the same states. Without `frame` the frames are
the scene's timer tick (its frame interval truncated to whole milliseconds), as simulate
without --step. Returns the number of frames stepped; `time` says where the simulation
is. The interpreter is free meanwhile: simulations step in parallel on Python threads.

Raises ValueError for a negative or non-finite `seconds`, a `frame` that is not positive,
or more stepping than a run may take (10 million frames, or 1e8 sub-steps counted once
for each body); nothing has moved then. Raises NonFiniteMotion when a body's state
stopped being finite. Ctrl+C (KeyboardInterrupt) ends a long step after the frame in
hand; `time` then says how far it got.)doc")
        .def(
            "reset",
            [](PySimulation& self) {
                auto lock = hold(*self.session);
                self.session->reset();
            },
            "reset()\n\nPut every body back into the state it was loaded in; time goes back to 0. "
            "Settings changed since the load stay as they are.")
        .def_property_readonly(
            "time",
            [](PySimulation& self) {
                auto lock = hold(*self.session);
                return self.session->time();
            },
            "Simulated seconds since the load or the latest reset.")
        .def_property_readonly(
            "positions",
            [](PySimulation& self) { return bodyArray<&SceneSession::positions>(self, 3); },
            "N x 3 float32: each body's centre of mass, m.")
        .def_property_readonly(
            "orientations",
            [](PySimulation& self) { return bodyArray<&SceneSession::orientations>(self, 4); },
            "N x 4 float32: each body's orientation as a unit quaternion (w, x, y, z), body to "
            "world.")
        .def_property_readonly(
            "velocities",
            [](PySimulation& self) { return bodyArray<&SceneSession::velocities>(self, 3); },
            "N x 3 float32: each body's centre-of-mass velocity, m/s.")
        .def_property_readonly(
            "angular_velocities",
            [](PySimulation& self) { return bodyArray<&SceneSession::angularVelocities>(self, 3); },
            "N x 3 float32: each body's angular velocity, rad/s.")
        .def_property_readonly(
            "inertia",
            [](PySimulation& self) {
                // Not built with bodyArray, which makes tables of two dimensions. Here the 9
                // floats the session writes for a body become a 3 x 3 block, row by row.
                auto lock = hold(*self.session);
                const SceneSession& s = *self.session;
                return readOnlyFloats({py::ssize_t(s.bodies()), 3, 3},
                                      [&](float* out) { s.inertia(out); });
            },
            "N x 3 x 3 float32: each body's inertia tensor about its centre of mass, world "
            "frame, kg m^2 (zero for a fixed body).")
        .def_property_readonly(
            "masses",
            [](PySimulation& self) {
                auto lock = hold(*self.session);
                const SceneSimulation& scene = self.session->scene();
                // The array has bodyCount() places and the loop writes one per entry, so entries
                // must hold one entry per body, in the order of the body numbers.
                return readOnlyFloats({py::ssize_t(scene.bodyCount())}, [&](float* out) {
                    for (const BodyEntry& e : scene.entries) {
                        *out++ = e.body->mass;
                    }
                });
            },
            "N float32: each body's mass, kg (0 for a fixed body).")
        .def_property_readonly(
            "fixed",
            [](PySimulation& self) {
                auto lock = hold(*self.session);
                const SceneSimulation& scene = self.session->scene();
                // Built by hand because readOnlyFloats makes float arrays; the loop below fills it
                // in the same order as masses.
                py::array_t<bool> fixed(py::ssize_t(scene.bodyCount()));
                bool* out = fixed.mutable_data();
                for (const BodyEntry& e : scene.entries) {
                    *out++ = e.body->fixed();
                }
                // Clears numpy's writeable flag, so assigning to an element raises in Python
                // instead of changing a copy without effect on the scene. It has to come after
                // mutable_data, which refuses an array that is already read-only.
                py::detail::array_proxy(fixed.ptr())->flags &=
                    ~py::detail::npy_api::NPY_ARRAY_WRITEABLE_;
                return fixed;
            },
            "N bool: whether each body is fixed (never moves).")
        .def_property_readonly(
            "names",
            [](PySimulation& self) {
                auto lock = hold(*self.session);
                return self.session->names();
            },
            "Each body's file: the one its body statement names, as found.")
        .def_property_readonly(
            "diagnostics", [](PySimulation& self) { return diagnosticTuples(self.warnings); },
            "The warnings of the load, as (file, line, severity, message) tuples; line 0 when "
            "a finding has none.")
        .def_property_readonly(
            "stats",
            [](PySimulation& self) {
                auto lock = hold(*self.session);
                return statsDict(self.session->scene());
            },
            "The stepping counters since the load, as `kestrel-cli simulate` prints them: "
            "sub_steps, passes, halvings, contacts_resolved, body_sub_steps (sub-steps times "
            "the bodies not fixed), asleep_body_sub_steps, bodies_asleep (now), "
            "pass_bound_hits, round_bound_hits and non_finite_impulses.")
        .def(
            "set_state", &setState, py::arg("body"), py::kw_only(),
            py::arg("position") = py::none(), py::arg("orientation") = py::none(),
            py::arg("velocity") = py::none(), py::arg("angular_velocity") = py::none(),
            R"doc(set_state(body, *, position=None, orientation=None, velocity=None, angular_velocity=None)

Set parts of a body's state; what is not given stays. position: the centre of mass, m;
orientation: a quaternion (w, x, y, z), normalised here; velocity: m/s; angular_velocity:
rad/s. A sleeping body wakes. A fixed body may be moved and turned but takes no velocity.
Raises IndexError for a body out of range, TypeError/ValueError for values that are not
3 (or 4) finite numbers; the state is then unchanged.)doc")
        .def(
            "apply_impulse",
            [](PySimulation& self, int index, const py::object& impulse, const py::object& point) {
                // Both vectors are converted before the lock is taken, so a malformed one raises
                // without waiting for a running step.
                const Vec3 j = vec3Argument(impulse, "impulse");
                const std::optional<Vec3> at = optionalVec3(point, "point");
                auto lock = hold(*self.session);
                // Comes under the lock and before the session's call, so that a wrong index is an
                // IndexError; the refusal of a fixed body then arrives through check as
                // ValueError.
                checkIndex(*self.session, index);
                check(self.session->applyImpulse(index, j, at));
            },
            py::arg("body"), py::arg("impulse"), py::arg("point") = py::none(),
            R"doc(apply_impulse(body, impulse, point=None)

Give a body an impulse (N s, world frame) at a world point (m; its centre of mass when
None): its momenta change at once, as a contact's impulse changes them, and the next step
starts from them. Fixed bodies refuse (ValueError).)doc")
        .def(
            "apply_force",
            [](PySimulation& self, int index, const py::object& force, const py::object& point) {
                const Vec3 f = vec3Argument(force, "force");
                const std::optional<Vec3> at = optionalVec3(point, "point");
                // A force given while another thread is stepping waits here until that step is
                // over, so it acts in the step after it and not in the middle of the running one.
                auto lock = hold(*self.session);
                checkIndex(*self.session, index);
                check(self.session->applyForce(index, f, at));
            },
            py::arg("body"), py::arg("force"), py::arg("point") = py::none(),
            R"doc(apply_force(body, force, point=None)

Push a body with a force (N, world frame) through the next call of step, on top of
gravity and damping; forces given for the same body add up. At a world point (m) the
force also turns the body, by its moment about where the centre of mass is now. Fixed
bodies refuse (ValueError).)doc")
        .def(
            "pair",
            [](PySimulation& self, int a, int b) {
                auto lock = hold(*self.session);
                checkIndex(*self.session, a);
                checkIndex(*self.session, b);
                // Filled by the session and held as floats, so a coefficient set as 0.3 reads back
                // as 0.30000001192092896.
                float friction = 0.0f, restitution = 0.0f;
                check(self.session->pairValues(a, b, &friction, &restitution));
                return py::make_tuple(friction, restitution);
            },
            py::arg("a"), py::arg("b"),
            "pair(a, b) -> (friction, restitution)\n\nThe coefficients contacts between "
            "bodies a and b obey.")
        .def(
            "set_pair",
            [](PySimulation& self, int a, int b, std::optional<double> friction,
               std::optional<double> restitution) {
                std::optional<float> f, e;
                // Tests whether the argument was given, not its value: friction=0.0 is passed on
                // and makes the pair frictionless, while None leaves the coefficient as it is.
                if (friction)
                    f = floatArgument(*friction, "friction");
                if (restitution)
                    e = floatArgument(*restitution, "restitution");
                auto lock = hold(*self.session);
                checkIndex(*self.session, a);
                checkIndex(*self.session, b);
                check(self.session->setPairValues(a, b, f, e));
            },
            py::arg("a"), py::arg("b"), py::kw_only(), py::arg("friction") = py::none(),
            py::arg("restitution") = py::none(),
            R"doc(set_pair(a, b, *, friction=None, restitution=None)

Set the Coulomb friction coefficient and/or the coefficient of restitution of the pair of
bodies a and b (both ways round), as the scene file's friction(a, b) and
restitution(a, b) statements do. Values must be finite and not negative.)doc")
        .def_property(
            "gravity",
            [](PySimulation& self) {
                auto lock = hold(*self.session);
                // A tuple, so a script cannot change one component in place; it has to assign the
                // whole vector, which then goes through the setter and its check.
                return vec3Tuple(self.session->scene().gravity);
            },
            [](PySimulation& self, const py::object& value) {
                const Vec3 g = vec3Argument(value, "gravity");
                auto lock = hold(*self.session);
                check(self.session->setGravity(g));
            },
            "Acceleration of gravity (x, y, z), m/s^2; z is up. Sleeping bodies wake when it "
            "changes.")
        .def_property(
            "linear_damping",
            [](PySimulation& self) {
                auto lock = hold(*self.session);
                return self.session->scene().linearDamping;
            },
            [](PySimulation& self, double value) {
                const float d = floatArgument(value, "linear_damping");
                auto lock = hold(*self.session);
                // The empty second argument leaves the angular damping as it is; the angular
                // setter does the reverse.
                check(self.session->setDamping(d, std::nullopt));
            },
            "Force per unit velocity opposing each body's motion, N per m/s (the scene's "
            "velocityDamper).")
        .def_property(
            "angular_damping",
            [](PySimulation& self) {
                auto lock = hold(*self.session);
                return self.session->scene().angularDamping;
            },
            [](PySimulation& self, double value) {
                const float d = floatArgument(value, "angular_damping");
                auto lock = hold(*self.session);
                check(self.session->setDamping(std::nullopt, d));
            },
            "Torque per unit angular velocity opposing each body's turning, N m per rad/s "
            "(the scene's inertialDamper).")
        .def_property(
            "max_time_step",
            [](PySimulation& self) {
                auto lock = hold(*self.session);
                return self.session->scene().maxStep;
            },
            [](PySimulation& self, double value) {
                const float s = floatArgument(value, "max_time_step");
                auto lock = hold(*self.session);
                // The session decides whether the value is allowed, so zero or a negative step
                // comes back as text and is raised here.
                check(self.session->setMaxTimeStep(s));
            },
            "The longest sub-step, s (the scene's maxTimeStep); positive.")
        .def_property_readonly(
            "frame_interval",
            [](PySimulation& self) {
                auto lock = hold(*self.session);
                // An interval of 1/60 s, for example, is 16.67 ms and gives step a default frame
                // of 0.016 s.
                return self.session->scene().frameInterval;
            },
            "The scene's frame interval, s; step's default frame is it truncated to whole "
            "milliseconds.")
        .def_property(
            "sleep",
            [](PySimulation& self) {
                auto lock = hold(*self.session);
                return self.session->scene().sleep.enabled;
            },
            [](PySimulation& self, bool enabled) {
                auto lock = hold(*self.session);
                // Goes straight to the scene, since a switch has no value to refuse. The lock
                // keeps the change from falling into the middle of a step.
                self.session->scene().sleep.enabled = enabled;
            },
            "Whether resting bodies fall asleep (True by default). False keeps every body "
            "awake; those asleep wake at the next sub-step.")
        .def_property(
            "bounce_threshold",
            [](PySimulation& self) {
                auto lock = hold(*self.session);
                return self.session->scene().bounceThreshold();
            },
            [](PySimulation& self, double value) {
                const float speed = floatArgument(value, "bounce_threshold");
                // Checked here because this setter goes to the scene directly and not through a
                // session method that returns a problem. The test for finite numbers is needed
                // beside the comparison: NaN < 0 is false, so NaN would pass the second test. Zero
                // passes and asks for the derived threshold, so reading the property afterwards
                // can give a number other than 0.
                if (!std::isfinite(speed) || speed < 0.0f) {
                    throw py::value_error(
                        "bounce_threshold must be a finite speed of 0 m/s or more, got " +
                        std::string(py::str(py::float_(value))));
                }
                auto lock = hold(*self.session);
                self.session->scene().setBounceThreshold(speed);
            },
            "Approaches slower than this (m/s) meet without a rebound. Reads the threshold in "
            "force; set 0 for the one derived from gravity, the step and the tolerance (the "
            "default), as kestrel-cli's --bounce-threshold.")
        .def_property(
            "gap_keeping",
            [](PySimulation& self) {
                auto lock = hold(*self.session);
                return self.session->scene().gapKeeping();
            },
            [](PySimulation& self, bool on) {
                auto lock = hold(*self.session);
                // Set under the lock like the other switches, so a step sees one setting from its
                // first frame to its last.
                self.session->scene().setGapKeeping(on);
            },
            "Whether resting contacts keep a small gap and pairs about to meet are slowed to it "
            "(True by default). False: contacts only stop approaching, as --no-gap-keeping.")
        .def_property(
            "threads",
            [](PySimulation& self) {
                auto lock = hold(*self.session);
                return self.session->scene().workerThreads();
            },
            [](PySimulation& self, int threads) {
                auto lock = hold(*self.session);
                // Zero is refused here, although a session's Source takes 0 threads as the default
                // when a scene is loaded. The limits themselves are allowed: 1 and MaxKitThreads
                // both pass.
                if (threads < 1 || threads > MaxKitThreads) {
                    throw py::value_error("threads must be from 1 to " +
                                          std::to_string(MaxKitThreads) + ", got " +
                                          std::to_string(threads));
                }
                self.session->scene().setWorkerThreads(threads);
            },
            "Threads the collision kit measures pairs on; the motion is the same on any "
            "number.")
        .def("render", &render, py::arg("width") = 640, py::arg("height") = 480,
             py::arg("camera") = py::none(), py::kw_only(), py::arg("samples") = 0,
             R"doc(render(width=640, height=480, camera=None, *, samples=0) -> numpy.ndarray

Draw the bodies as they are now and return the picture as a height x width x 4 uint8
array (RGBA, top row first), pixel for pixel what `kestrel-cli export` writes for the
same frame with the same --samples. camera: a kestrel.Camera, a dict of its arguments,
or None for the export's default view. samples: samples per pixel for smooth edges
(0: the export's default of 4 where the renderer allows; 1: no multisampling).
Needs no display: it draws in an off-screen OpenGL context on EGL.
Raises ValueError for a size below 1 pixel or above 16384 a side or a negative samples,
RuntimeError when no OpenGL context can be made or the renderer cannot draw that size
or that many samples.)doc");
}
