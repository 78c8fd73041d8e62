#pragma once

// How a parse of a scene or geometry file ended. The loaders judge a load by its error count;
// the result says only why the parser stopped.
enum class ParseResult {
    Accepted = 0,      // the whole file was read and is well formed
    SyntaxError = 1,   // "parse error": a token the grammar does not allow
    StackOverflow = 2, // "parser stack overflow": the file nests deeper than the parser's stacks
    InputFailed = 3,   // a fatal scanner condition (an unreadable file, no memory) ended the scan
};
