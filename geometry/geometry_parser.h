#pragma once

#include <string>

#include "geometry/geometry_actions.h"
#include "syntax/diagnostics.h"
#include "syntax/parse_result.h"
#include "syntax/syntax_input.h"

// Reads a whole geometry file from the start of `input`, calling `actions` in file order. The
// first syntax error ("parse error") or a block too long for the parser's stacks ("parser
// stack overflow") ends the parse; both, and fatal scanner conditions, are reported to
// `diagnostics` as errors with `fileName` and the line. Elements completed before an error
// have already been acted on. Only the file's shape is checked: counts and indices are not.
ParseResult parseGeometry(SyntaxInput input, const std::string& fileName, GeometryActions& actions,
                          Diagnostics& diagnostics);
