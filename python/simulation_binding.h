#pragma once

#include <pybind11/pybind11.h>

#include <memory>
#include <vector>

#include "python/scene_session.h"
#include "syntax/diagnostics.h"

// The Simulation class of the module, and the exceptions its methods raise.
void bindSimulation(pybind11::module_& module);

// (file, line, severity, message) tuples: what SceneError.diagnostics and
// Simulation.diagnostics hold.
pybind11::list diagnosticTuples(const std::vector<Diagnostic>& diagnostics);

// A loaded session as the Python object that keeps it, with the load's warnings.
pybind11::object wrapSession(std::unique_ptr<SceneSession> session,
                             std::vector<Diagnostic> warnings);

// kestrel.NonFiniteMotion, made by bindSimulation.
extern PyObject* nonFiniteMotionType;
