#pragma once

#include <string>
#include <string_view>

#include "geometry/geometry_value.h"
#include "syntax/diagnostics.h"
#include "syntax/scan_state.h"
#include "syntax/syntax_input.h"

// The token codes of the geometry language; 0 is the end of input. "material", "scale",
// "rotate" and "translate" are tokens that no grammar rule accepts.
enum GeometryToken : int {
    GeometryDiffuse = 258,
    GeometrySpecular = 259,
    GeometryTexture = 260,
    GeometryColor = 261,
    GeometryMaterial = 262,
    GeometryVertices = 263,
    GeometryTriangles = 264,
    GeometryMaterials = 265,
    GeometryScale = 266,
    GeometryRotate = 267,
    GeometryTranslate = 268,
    GeometryOpenParen = 269,
    GeometryCloseParen = 270,
    GeometryString = 271,
    GeometryNumber = 272,
    // A NUMBER beyond the float range: a code no rule of the grammar takes, so the parse
    // stops there with "number out of range".
    GeometryNumberOutOfRange = 273,
};

// One scan of a geometry file, from its first byte: each scanner starts afresh on its input.
// Characters that form no token are reported to the diagnostics as warnings; a fatal scanner
// condition as an error, after which the scan is at its end.
class GeometryScanner {
  public:
    GeometryScanner(SyntaxInput input, std::string fileName, Diagnostics& diagnostics);
    ~GeometryScanner();
    GeometryScanner(const GeometryScanner&) = delete;
    GeometryScanner& operator=(const GeometryScanner&) = delete;

    // The text of a STRING value of this scan; valid until the next token is read.
    std::string_view text(PooledString s) const { return state_.string(s); }
    // The text of the token last returned; empty at the end of input.
    std::string_view tokenText() const;

    ScanState& state() { return state_; }
    const ScanState& state() const { return state_; }

  private:
    friend int nextGeometryToken(GeometryScanner& scanner, GeometryValue& value);

    ScanState state_;
    void* flex_ = nullptr;
    bool holdsToken_ = false;
};

// The next token's code (0 at the end of input, and from then on); a NUMBER's or STRING's
// value is left in `value`.
int nextGeometryToken(GeometryScanner& scanner, GeometryValue& value);
