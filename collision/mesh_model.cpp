#include "collision/mesh_model.h"

#include <cmath>
#include <new>
#include <utility>

#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/parallel_invoke.h>
#include <oneapi/tbb/task_arena.h>

namespace kit {
namespace {

// Subtrees of fewer triangles are built on the thread that split them: below this a task costs
// more than it saves.
constexpr int ParallelAbove = 8192;

// FCL's box growth, inlined: each bound moves only when the new value is strictly beyond it,
// so that of equal values (0 and -0) the first one stays, as in FCL's own fit.
void grow(fcl::AABBd& box, const fcl::Vector3d& p) {
    for (int k = 0; k < 3; ++k) {
        if (p[k] < box.min_[k])
            box.min_[k] = p[k];
        if (p[k] > box.max_[k])
            box.max_[k] = p[k];
    }
}

// What the build reads and writes; `order` is the triangles as the splits arrange them.
struct Build {
    const fcl::Vector3d* vertices;
    const TriangleCorners* triangles;
    fcl::BVNode<fcl::AABBd>* nodes;
    std::vector<unsigned> order;
    bool threaded;

    // A triangle's corners added in their order along one axis, from which both FCL's mean and
    // its centroids follow bit for bit. Worked out where needed rather than kept: a copy per
    // triangle would be a tenth of a big mesh's peak memory.
    double sum(unsigned triangle, int axis) const {
        const TriangleCorners& c = triangles[triangle];
        return vertices[c[0]][axis] + vertices[c[1]][axis] + vertices[c[2]][axis];
    }

    // Node `node` over order[first, first + count); its children, when it has any, go to
    // `next` and next + 1, and their descendants after them, depth first, left before right:
    // where FCL's build, which numbers nodes as it makes them, puts them.
    void node(int node, int first, int count, int next) {
        unsigned* ids = order.data() + first;
        fcl::AABBd box; // empty, as FCL's
        for (int i = 0; i < count; ++i) {
            const TriangleCorners& c = triangles[ids[i]];
            grow(box, vertices[c[0]]);
            grow(box, vertices[c[1]]);
            grow(box, vertices[c[2]]);
        }
        fcl::BVNode<fcl::AABBd>& n = nodes[node];
        n.bv = box;
        n.first_primitive = first;
        n.num_primitives = count;
        if (count == 1) {
            n.first_child = -static_cast<int>(ids[0]) - 1;
            return;
        }
        n.first_child = next;

        // The longest side, the first of equal ones; split at the centroids' mean along it.
        int axis = 2;
        if (box.width() >= box.height() && box.width() >= box.depth())
            axis = 0;
        else if (box.height() >= box.width() && box.height() >= box.depth())
            axis = 1;
        double sum = 0.0;
        for (int i = 0; i < count; ++i)
            sum += this->sum(ids[i], axis);
        sum /= 3;
        const double split = sum / count;

        // FCL's partition, swap for swap: the order within each side is what the next
        // split's sums add up in.
        int left = 0;
        for (int i = 0; i < count; ++i) {
            if (!(this->sum(ids[i], axis) / 3.0 > split)) {
                std::swap(ids[i], ids[left]);
                ++left;
            }
        }
        if (left == 0 || left == count)
            left = count / 2;

        auto buildLeft = [&] { this->node(next, first, left, next + 2); };
        auto buildRight = [&] {
            this->node(next + 1, first + left, count - left, next + 2 * left);
        };
        if (threaded && count > ParallelAbove)
            tbb::parallel_invoke(buildLeft, buildRight);
        else {
            buildLeft();
            buildRight();
        }
    }
};

} // namespace

// The threads' stacks and the thread library's own state take about half a megabyte of
// resident memory, some 5 bytes a triangle at 100,000 triangles against 0.5 at a million.
int threadedBuildFrom = 1 << 18;

MeshModel::MeshModel(std::span<const MeshPiece> pieces) {
    std::size_t vertexTotal = 0, triangleTotal = 0;
    for (const MeshPiece& p : pieces) {
        vertexTotal += static_cast<std::size_t>(p.vertexCount);
        triangleTotal += static_cast<std::size_t>(p.triangleCount);
    }
    vertices_.reserve(vertexTotal);
    triangles_.reserve(triangleTotal);
    for (const MeshPiece& p : pieces) {
        const auto base = static_cast<std::uint32_t>(vertices_.size());
        for (int i = 0; i < p.vertexCount; ++i)
            vertices_.emplace_back(p.coordinate(i, 0), p.coordinate(i, 1), p.coordinate(i, 2));
        for (int i = 0; i < p.triangleCount; ++i) {
            TriangleCorners t;
            for (int k = 0; k < 3; ++k)
                t.index[k] = base + static_cast<std::uint32_t>(p.corner(i, k));
            triangles_.push_back(t);
        }
    }
    vertices = vertices_.data();
    tri_indices = triangles_.data();
    num_vertices = static_cast<int>(vertices_.size());
    num_tris = static_cast<int>(triangles_.size());
    buildTree();
    computeLocalAABB();
}

void MeshModel::buildTree() {
    nodes_.resize(2 * triangles_.size() - 1);
    Build build{vertices, tri_indices, nodes_.data(), {}, num_tris >= threadedBuildFrom};
    build.order.resize(triangles_.size());
    for (std::size_t i = 0; i < triangles_.size(); ++i)
        build.order[i] = static_cast<unsigned>(i);
    if (!build.threaded) {
        build.node(0, 0, num_tris, 1);
        return;
    }
    // Threads as the kit's queries use them. A build with no scene about (a test's) lets the
    // workers end with it, so none outlive the process's exit handlers.
    tbb::task_scheduler_handle scheduler{tbb::attach{}};
    {
        tbb::task_arena arena(defaultKitThreads());
        arena.execute([&] { build.node(0, 0, num_tris, 1); });
    }
    tbb::finalize(scheduler, std::nothrow);
}

void MeshModel::computeLocalAABB() {
    fcl::AABBd box;
    for (const fcl::Vector3d& v : vertices_)
        box += v;
    aabb_center = box.center();
    aabb_radius = 0;
    for (const fcl::Vector3d& v : vertices_) {
        const double r = (aabb_center - v).squaredNorm();
        if (r > aabb_radius)
            aabb_radius = r;
    }
    aabb_radius = std::sqrt(aabb_radius);
    aabb_local = box;
}

} // namespace kit
