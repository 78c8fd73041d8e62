#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "math/pair_key.h"

// Per-pair coefficients indexed by sceneIndex, for the bodies added so far. A pair holds the
// default in force when the later of its two bodies was added until it is written, so only the
// written entries are stored: a scene of n bodies keeps n values and the pairs it names, not
// n^2 entries. Indices must be below size().
class PairTable {
  public:
    // One entry, to read or to write.
    class Entry {
      public:
        operator float() const { return std::as_const(*table_)(a_, b_); }
        Entry& operator=(float value) {
            table_->set(a_, b_, value);
            return *this;
        }

      private:
        friend class PairTable;
        Entry(PairTable* table, int a, int b) : table_(table), a_(a), b_(b) {}
        PairTable* table_;
        int a_, b_;
    };

    // One more body: its pairs with every earlier body hold `value`.
    void addBody(float value) { added_.push_back(value); }
    int size() const { return static_cast<int>(added_.size()); }

    float operator()(int a, int b) const;
    Entry operator()(int a, int b) { return Entry(this, a, b); }
    void set(int a, int b, float value);

  private:
    std::vector<float> added_; // by body: the value its pairs with earlier bodies start at
    std::unordered_map<std::uint64_t, float> written_; // entry [a][b] by orderedPairKey(a, b)
};
