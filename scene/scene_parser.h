#pragma once

#include <string>

#include "scene/scene_actions.h"
#include "syntax/diagnostics.h"
#include "syntax/parse_result.h"
#include "syntax/syntax_input.h"

// Reads a whole scene file from the start of `input`, calling `actions` for each statement in
// file order. The first syntax error ("parse error") or a file too deep for the parser's stacks
// ("parser stack overflow") ends the parse; both, and fatal scanner conditions, are reported
// to `diagnostics` as errors with `fileName` and the line. Statements completed before an error
// have already been acted on.
ParseResult parseScene(SyntaxInput input, const std::string& fileName, SceneActions& actions,
                       Diagnostics& diagnostics);
