#pragma once

#include <cmath>
#include <string>
#include <string_view>

#include "syntax/diagnostics.h"
#include "syntax/string_pool.h"
#include "syntax/syntax_input.h"

// Thrown by scannerFatal out of the generated scanner, caught where the scanner is called.
struct ScannerFatal {
    const char* message;
};

// Ends the scan on a condition the generated scanner cannot continue from ("input in flex
// scanner failed", "out of dynamic memory in yy_create_buffer()", ...). The scan's caller
// turns it into a counted diagnostic; the process goes on.
[[noreturn]] void scannerFatal(const char* message);

// What the scene and geometry scanners share during one scan: the input, the line, the string
// pool, the characters that formed no token and the end of the scan.
class ScanState {
  public:
    ScanState(SyntaxInput input, std::string fileName, Diagnostics& diagnostics);
    ScanState(const ScanState&) = delete;
    ScanState& operator=(const ScanState&) = delete;

    // The scanner's input routine: bytes read, 0 at the end; an unreadable input is fatal.
    int read(char* buffer, int max);

    // Called for every matched token, blank, comment and newline.
    void token() {
        flushStray();
        tokenLine_ = line_;
        numberOutOfRange_ = false;
    }
    // Whether a NUMBER's value is finite. The one check of both languages: a number that
    // overflowed the float range makes the parse fail at that token.
    bool numberInRange(float value) {
        numberOutOfRange_ = !std::isfinite(value);
        return !numberOutOfRange_;
    }
    void separator() { flushStray(); }
    void newline() {
        flushStray();
        ++line_;
    }
    // A character that forms no token; runs of them become one warning.
    void stray(char c);
    // Inline, since every token, blank and newline asks; the warning itself is out of line.
    void flushStray() {
        if (!stray_.empty())
            reportStray();
    }

    PooledString keepString(std::string_view text) { return strings_.keep(text); }
    std::string_view string(PooledString s) const { return strings_.view(s); }

    // Reports a fatal scanner condition once and ends the scan.
    void fail(const char* message);
    // Reports the parser's complaint about the token last returned (its text, empty at the
    // end of input): bison's stack exhaustion as "parser stack overflow", a number beyond
    // the float range as "number out of range", anything else as "parse error". Nothing after a
    // fatal condition, which said all there is to say.
    void parserError(std::string_view bisonMessage, std::string_view tokenText);

    void end() { ended_ = true; }
    bool ended() const { return ended_; }
    bool failed() const { return failed_; }

    int line() const { return line_; }           // line being scanned
    int tokenLine() const { return tokenLine_; } // line of the last token returned
    const std::string& fileName() const { return fileName_; }

  private:
    void reportStray();

    SyntaxInput input_;
    std::string fileName_;
    Diagnostics& diagnostics_;
    StringPool strings_;
    int line_ = 1;
    int tokenLine_ = 1;
    std::string stray_;          // the start of the current run of stray characters
    long long strayLeftOut_ = 0; // characters of the run beyond its start
    int strayLine_ = 0;
    int strayWarnings_ = 0;
    bool numberOutOfRange_ = false; // the last token returned was such a number
    bool ended_ = false;
    bool failed_ = false;
};
