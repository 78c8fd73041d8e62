#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <optional>
#include <string>

#include "math/vec3.h"

// Conversions between Python values and the simulation's single-precision ones. Every one
// raises TypeError for a value of the wrong kind and ValueError for a wrong shape or a number
// single precision cannot hold, naming the argument.

// Three numbers (a sequence or an array of shape (3,)) as a vector.
Vec3 vec3Argument(const pybind11::handle& value, const char* name);
std::optional<Vec3> optionalVec3(const pybind11::handle& value, const char* name);
// Exactly `count` numbers, as doubles.
std::vector<double> numbersArgument(const pybind11::handle& value, const char* name, int count);
// A number as a float; ValueError beyond single precision (infinities and NaN pass through
// for the caller to judge).
float floatArgument(double value, const char* name);

// A new float32 array of `shape`, filled by `fill` and then made read-only: a copy of the
// simulation's numbers that the caller cannot mistake for a view into them.
template <typename Fill>
pybind11::array_t<float> readOnlyFloats(std::initializer_list<pybind11::ssize_t> shape,
                                        Fill&& fill) {
    pybind11::array_t<float> array{std::vector<pybind11::ssize_t>(shape)};
    fill(array.mutable_data());
    pybind11::detail::array_proxy(array.ptr())->flags &=
        ~pybind11::detail::npy_api::NPY_ARRAY_WRITEABLE_;
    return array;
}

// The tuple (x, y, z) of a vector.
pybind11::tuple vec3Tuple(const Vec3& v);
