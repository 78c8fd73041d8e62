/*
 * Checks Python arguments and narrows them to the simulation's floats. Vectors pass through
 * numbersArgument, which converts with NumPy, checks the shape and then has floatArgument test
 * each number's range. Errors name the argument and leave as Python exceptions.
 */
#include "python/py_values.h"

#include <cmath>
#include <limits>

namespace py = pybind11;

namespace {

std::string shapeText(const py::array& array) {
    std::string text = "(";
    for (py::ssize_t i = 0; i < array.ndim(); ++i) {
        text += (i == 0 ? "" : ", ") + std::to_string(array.shape(i));
    }
    // One dimension gets Python's trailing comma, as in (4,).
    return text + (array.ndim() == 1 ? ",)" : ")");
}

} // namespace

std::vector<double> numbersArgument(const py::handle& value, const char* name, int count) {
    using Doubles = py::array_t<double, py::array::c_style | py::array::forcecast>;
    // NumPy would turn None into a NaN scalar and parse "3" as a number, so these are refused by
    // kind before it sees them.
    if (value.is_none() || py::isinstance<py::str>(value) || py::isinstance<py::bytes>(value)) {
        throw py::type_error(std::string(name) + " must be " + std::to_string(count) +
                             " numbers, got " + std::string(py::str(py::type::of(value))));
    }
    Doubles array = Doubles::ensure(value);
    if (!array) {
        PyErr_Clear();
        throw py::type_error(std::string(name) + " must be " + std::to_string(count) +
                             " numbers, got " + std::string(py::str(py::type::of(value))));
    }
    if (array.ndim() != 1 || array.shape(0) != count) {
        throw py::value_error(std::string(name) + " must be " + std::to_string(count) +
                              " numbers, got shape " + shapeText(array));
    }
    std::vector<double> numbers(array.data(), array.data() + count);
    // Called for the range check alone; the doubles are returned unrounded.
    for (double n : numbers) {
        floatArgument(n, name);
    }
    return numbers;
}

Vec3 vec3Argument(const py::handle& value, const char* name) {
    const std::vector<double> n = numbersArgument(value, name, 3);
    return Vec3{static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2])};
}

std::optional<Vec3> optionalVec3(const py::handle& value, const char* name) {
    // Tested first, since vec3Argument refuses None.
    if (value.is_none()) {
        return std::nullopt;
    }
    return vec3Argument(value, name);
}

float floatArgument(double value, const char* name) {
    // A finite double outside float's range has no defined conversion, so 1e39 raises before the
    // cast.
    if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) {
        throw py::value_error(std::string(name) + " is beyond single precision (3.4e38)");
    }
    return static_cast<float>(value);
}

py::tuple vec3Tuple(const Vec3& v) {
    return py::make_tuple(v.x, v.y, v.z);
}
