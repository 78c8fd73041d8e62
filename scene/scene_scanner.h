#pragma once

#include <string>
#include <string_view>

#include "scene/scene_value.h"
#include "syntax/diagnostics.h"
#include "syntax/scan_state.h"
#include "syntax/syntax_input.h"

// The token codes of the scene language; 0 is the end of input.
enum SceneToken : int {
    SceneRotate = 258,
    SceneTranslate = 259,
    SceneScale = 260,
    SceneAttach = 261,
    SceneBody = 262,
    SceneOpenParen = 263,
    SceneCloseParen = 264,
    SceneOpenBrace = 265,
    SceneCloseBrace = 266,
    SceneComma = 267,
    SceneTrue = 268,
    SceneFalse = 269,
    SceneEquals = 270,
    SceneFixed = 271,
    SceneMass = 272,
    SceneSemicolon = 273,
    SceneLight = 274,
    SceneMaxTimeStep = 275,
    SceneGravity = 276,
    ScenePenetrationThreshold = 277,
    SceneVelocityDamper = 278,
    SceneInertialDamper = 279,
    SceneFriction = 280,
    SceneRestitution = 281,
    SceneInpath = 282,
    SceneRefreshRate = 283,
    SceneNumber = 284,
    SceneString = 285,
    // A NUMBER beyond the float range: a code no rule of the grammar takes, so the parse
    // stops there with "number out of range".
    SceneNumberOutOfRange = 286,
};

// One scan of a scene file, from its first byte: each scanner starts afresh on its input.
// Characters that form no token are reported to the diagnostics as warnings; a fatal scanner
// condition as an error, after which the scan is at its end.
class SceneScanner {
  public:
    SceneScanner(SyntaxInput input, std::string fileName, Diagnostics& diagnostics);
    ~SceneScanner();
    SceneScanner(const SceneScanner&) = delete;
    SceneScanner& operator=(const SceneScanner&) = delete;

    // The text of a STRING value of this scan; valid until the next token is read.
    std::string_view text(PooledString s) const { return state_.string(s); }
    // The text of the token last returned; empty at the end of input.
    std::string_view tokenText() const;

    ScanState& state() { return state_; }
    const ScanState& state() const { return state_; }

  private:
    friend int nextSceneToken(SceneScanner& scanner, SceneValue& value);

    ScanState state_;
    void* flex_ = nullptr;
    bool holdsToken_ = false;
};

// The next token's code (0 at the end of input, and from then on); a NUMBER's or STRING's
// value is left in `value`.
int nextSceneToken(SceneScanner& scanner, SceneValue& value);
