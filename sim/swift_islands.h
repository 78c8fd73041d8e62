#pragma once

#include <memory>
#include <vector>

#include "sim/island_detection.h"

class PairSetQuery;
class SwiftContactModel;
namespace kit {
class WorkerPool;
}

// Island detection through the collision kit: each worker thread has a pair-set query of its
// own, and the islands run on a pool of as many threads as the kit measures pairs with.
class SwiftIslands : public IslandDetection {
  public:
    explicit SwiftIslands(SwiftContactModel& model);
    ~SwiftIslands() override;

    float reach() const override;
    int threads() const override;
    int forEach(int count, bool share, const std::function<void(int, int)>& work) override;
    void beginSubStep() override;
    void beginIsland(int worker, std::span<const std::uint64_t> pairs) override;
    void place(int contactId, const Mat4* rotation, const BodyState* state) override;
    int detect(int worker, ContactModel& context) override;
    void endIsland(int worker) override;
    void endSubStep() override;

  private:
    SwiftContactModel& model_;
    std::unique_ptr<kit::WorkerPool> pool_;
    std::vector<std::unique_ptr<PairSetQuery>> queries_; // by worker
    std::vector<char> took_;                             // by worker, during forEach
    bool lastShared_ = false;                            // the latest forEach woke helpers
};
