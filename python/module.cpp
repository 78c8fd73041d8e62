// The `kestrel` Python module: scenes loaded, stepped, read and drawn from Python.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <dlfcn.h>

#include <filesystem>
#include <optional>
#include <string>

#include "collision/collision_scene.h"
#include "files/bundled_data.h"
#include "files/program_folder.h"
#include "python/scene_session.h"
#include "python/simulation_binding.h"

namespace py = pybind11;

namespace {

// Filled once while the module initialises and kept for the life of the process; it is null before
// that, so raiseSceneError can only run afterwards.
PyObject* sceneErrorType = nullptr;

// What names a scene given as text in diagnostics.
constexpr const char* TextSceneName = "<scene text>";

// Turns Python's optional thread count into the number SceneSession::load takes: None becomes 0,
// which load reads as leaving the scene's own setting alone. A caller cannot pass that 0 directly,
// since an explicit 0 is out of range and raises ValueError, as -1 or MaxKitThreads + 1 does.
int threadsArgument(const std::optional<int>& threads) {
    if (!threads) {
        return 0;
    }
    if (*threads < 1 || *threads > MaxKitThreads) {
        throw py::value_error("threads must be from 1 to " + std::to_string(MaxKitThreads) +
                              ", got " + std::to_string(*threads));
    }
    return *threads;
}

// SceneError with every finding of the load, and the errors in its text.
[[noreturn]] void raiseSceneError(const std::string& scene, const std::vector<Diagnostic>& found) {
    std::string text = scene + ": the scene does not load";
    for (const Diagnostic& d : found) {
        if (d.severity == Severity::Error) {
            text += "\n" + formatDiagnostic(d);
        }
    }
    // Calling the borrowed class builds the instance here, because the diagnostics attribute has
    // to sit on it before it is raised.
    py::object error = py::reinterpret_borrow<py::object>(sceneErrorType)(text);
    error.attr("diagnostics") = diagnosticTuples(found);
    // error_already_set picks up the interpreter's pending error when constructed, so the error
    // has to be set first, with the GIL held.
    PyErr_SetObject(sceneErrorType, error.ptr());
    throw py::error_already_set();
}

// PREFIX/bin when this module is installed as PREFIX/lib/python3*/(dist|site)-packages/kestrel*.so
// beside an installed kestrel-cli, else empty.
std::string installedProgramsFolder() {
    Dl_info info{};
    // dladdr finds the shared object that holds this function's own address, which is the module's
    // file whatever program is running.
    if (dladdr(reinterpret_cast<void*>(&installedProgramsFolder), &info) == 0 ||
        info.dli_fname == nullptr) {
        return {};
    }
    std::error_code error;
    // Symbolic links are resolved before the folders are counted, so a linked module is judged by
    // where its file really is.
    const std::filesystem::path module = std::filesystem::canonical(info.dli_fname, error);
    if (error) {
        return {};
    }
    // Four steps up from the file: /usr/lib/python3/dist-packages/kestrel.so gives dist-packages,
    // python3, lib and then /usr, so the folder tried is /usr/bin.
    const std::filesystem::path bin =
        module.parent_path().parent_path().parent_path().parent_path() / "bin";
    return std::filesystem::is_regular_file(bin / "kestrel-cli", error) ? bin.string()
                                                                        : std::string();
}

py::object loadSession(const SceneSession::Source& source) {
    std::vector<Diagnostic> found;
    std::unique_ptr<SceneSession> session;
    {
        // The source, the findings and the session are C++ values, so other threads may run Python
        // during the load. The inner scope ends the release before raiseSceneError or wrapSession,
        // which need the GIL again.
        py::gil_scoped_release released;
        session = SceneSession::load(source, &found);
    }
    if (session == nullptr) {
        raiseSceneError(source.path, found);
    }
    return wrapSession(std::move(session), std::move(found));
}

} // namespace

PYBIND11_MODULE(kestrel, m) {
    // Every docstring starts with the call as a Python user writes it, not as pybind11 types it.
    py::options options;
    // The setting lasts as long as `options` lives, so it also covers what bindSimulation
    // registers further down.
    options.disable_function_signatures();
    m.doc() = R"doc(Kestrel rigid-body scenes from Python.

Load a scene file (or scene text), step it exactly as `kestrel-cli simulate` does, read
every body's state as NumPy arrays, change states, forces and settings, and draw
pictures exactly as `kestrel-cli export` does, without a display.

    import kestrel
    sim = kestrel.load("data/scenes/stack.scn")
    sim.step(2.0)                 # whole frames of the scene's timer tick
    print(sim.time, sim.positions[:, 2])
    picture = sim.render(320, 240)  # 240 x 320 x 4 uint8

Units are SI (m, s, kg, rad), z is up, and arrays are float32 as the simulation holds
them. Bad arguments raise TypeError, ValueError or IndexError and change nothing; a
scene that does not load raises SceneError; motion that stops being finite raises
NonFiniteMotion.)doc";

    // Installed, the module sits in PREFIX/lib/python3/dist-packages and the programs it
    // shares files with (the sample data, the mesh importer) in PREFIX/bin; in the build tree
    // neither is there and the built ones are used.
    if (const std::string programs = installedProgramsFolder(); !programs.empty()) {
        setProgramFolder(programs);
    }
    // As kestrel and kestrel-cli do: the sample scenes find their files from any folder.
    publishBundledDataFolder();

    sceneErrorType = PyErr_NewExceptionWithDoc(
        "kestrel.SceneError",
        "Raised when a scene does not load. Its `diagnostics` attribute lists every finding of\n"
        "the load as (file, line, severity, message) tuples, severity 'error' or 'warning',\n"
        "line 0 when a finding has none; its text names the errors as file:line: message.",
        PyExc_Exception, nullptr);
    // The attribute takes a reference of its own; the one from creation stays with sceneErrorType,
    // so the class outlives a script that deletes the attribute.
    m.attr("SceneError") = py::handle(sceneErrorType);

    bindSimulation(m);

    m.def(
        "load",
        [](const py::object& path, const std::optional<std::string>& searchPath,
           std::optional<int> threads) {
            SceneSession::Source source;
            // os.fspath raises TypeError for a number or other object that is no path, where
            // py::str alone would turn it into a file name.
            source.path = py::str(py::module_::import("os").attr("fspath")(path));
            source.searchPath = searchPath.value_or("");
            source.threads = threadsArgument(threads);
            return loadSession(source);
        },
        py::arg("path"), py::kw_only(), py::arg("search_path") = py::none(),
        py::arg("threads") = py::none(),
        R"doc(load(path, *, search_path=None, threads=None) -> Simulation

Load the scene file at `path` (a str or path-like, relative to the working directory) as
`kestrel-cli simulate` loads it. search_path: where body statements and textures look for
their files until the scene's own inpath statement says otherwise, as ';'-separated
folders that may name environment variables as &NAME&; None looks for them as written,
from the working directory, as kestrel-cli does. threads: the collision kit's threads
(1 to 1024; the motion is the same on any number), its default when None.

Raises SceneError, with every finding in .diagnostics, when the scene does not load;
warnings of a scene that loads are in Simulation.diagnostics.)doc");

    m.def(
        "loads",
        [](const std::string& text, const py::object& folder, std::optional<int> threads) {
            SceneSession::Source source;
            source.path = TextSceneName;
            // A filled text makes SceneSession::load parse it instead of opening the path, which
            // then serves only as a name.
            source.text = text;
            const std::string where = py::str(py::module_::import("os").attr("fspath")(folder));
            std::error_code error;
            const std::filesystem::path absolute = std::filesystem::absolute(where, error);
            // The error-code overloads report failure without throwing, so a missing folder and a
            // plain file both end in the same ValueError.
            if (error || !std::filesystem::is_directory(absolute, error)) {
                throw py::value_error("folder: '" + where + "' is not an existing folder");
            }
            // Made absolute, so a relative folder is settled against the working directory at the
            // time of the call.
            source.searchPath = absolute.string();
            source.folder = absolute.string();
            source.threads = threadsArgument(threads);
            return loadSession(source);
        },
        py::arg("scene_text"), py::arg("folder") = ".", py::kw_only(),
        py::arg("threads") = py::none(),
        R"doc(loads(scene_text, folder=".", *, threads=None) -> Simulation

Load a scene given as its text, with `folder` standing for the working directory: body
statements and textures find their files in it, and the relative folders of an inpath
statement are taken inside it. Diagnostics name the text "<scene text>". Otherwise as
load.)doc");
}
