#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/geometry_list.h"
#include "render/scene_simulation.h"
#include "scene/scene_actions.h"
#include "scene/transform_frame.h"
#include "syntax/diagnostics.h"

// Carries out a scene file's statements on a scene being built, in file order: settings go to
// the simulation, its contact model and its lights; the transform stack places geometry; body
// statements turn the geometry attached so far into rigid bodies. What makes the load fail is
// reported as an error with the file and line, what is only skipped as a warning.
class SceneBuilder : public SceneActions {
  public:
    // Body statements and textures look along `searchPath` until an inpath statement says
    // otherwise; relative folders of inpath statements are taken inside `folder` when one is
    // given. The image library must be initialised.
    SceneBuilder(SceneSimulation& scene, std::string fileName, Diagnostics& diagnostics,
                 std::string searchPath = {}, std::string folder = {});

    // Geometry attached after the last body statement, kept until the load ends.
    const GeometryList* pendingPieces() const { return pendingPieces_.get(); }

    void openFrame() override;
    void closeFrame() override;
    void rotate(float x, float y, float z, float degrees) override;
    void scale(float x, float y, float z) override;
    void translate(float x, float y, float z) override;
    void body(std::string_view file) override;
    void attach(std::string_view file) override;

    void light(const SceneLightValues& light) override;
    void maxTimeStep(float seconds) override;
    void penetrationThreshold(float distance) override;
    void velocityDamper(float damping) override;
    void inertialDamper(float damping) override;
    void gravity(float x, float y, float z) override;
    void pairFriction(float i, float j, float value) override;
    void pairRestitution(float i, float j, float value) override;
    void inpath(std::string_view searchPath) override;
    void refreshRate(float seconds) override;

    void fixed(int truth) override;
    void friction(float value) override;
    void restitution(float value) override;
    void mass(float value) override;

  private:
    void error(const std::string& message);
    void warning(const std::string& message);
    // The innermost open frame, or null after "Bad nesting" was reported: the root frame has
    // been closed by an extra "}" and the statement has no frame to act on.
    TransformFrame* frame();
    // Multiplies the current frame's matrix by `m` on the right, so `m` acts first.
    void transform(const Mat4& m);
    // Steps shared by body and attach: find, load and place the geometry, and keep it for the
    // next body. False when the statement does nothing more.
    bool attachPiece(std::string_view file);
    // The pieces of one found file: one from a geometry file, one per mesh from a mesh file;
    // empty when the file cannot make a body (the reasons are in the diagnostics).
    std::vector<std::unique_ptr<Geometry>> loadPieces(const std::string& path);
    // A body or attach statement's file: along the search path, then in the scene's folder.
    std::optional<std::string> findPieceFile(const std::string& name) const;
    // The folders findPieceFile looks in for `name`, in order, for the missing file's warning.
    std::string foldersTried(const std::string& name) const;
    // Makes a body of every piece attached so far and adds it to the scene.
    void createBody();
    // The files of the pending pieces, as the diagnostics name them.
    std::string pieceNames() const;
    // Whether a friction or restitution coefficient obeys its law; an error when not.
    bool coefficientInRange(const char* statement, float value);
    void pairValue(const char* statement, PairTable& table, float i, float j, float value);

    SceneSimulation& scene_;
    std::string fileName_;
    Diagnostics& diagnostics_;
    std::unique_ptr<TransformFrame> currentFrame_;
    std::string searchPath_; // along which body and attach statements find their files
    std::string folder_;     // standing for the working directory; empty: none
    std::unique_ptr<GeometryList> pendingPieces_;
    std::vector<std::string> pendingNames_; // as the statements wrote them, one per statement
    std::vector<bool> pendingClosedAlone_;  // by pending piece: a solid on its own
    int nextSceneIndex_ = 0;
};
